/*
 * Answers requests with an error posted to the main thread. The map and the posted job share one
 * Pending, and cancel() and the destructor empty its completion, so a job that runs afterwards
 * does nothing.
 */
#include "engine/platform/http_unavailable.h"

#include <utility>

namespace engine {

UnavailableHttpClient::~UnavailableHttpClient() {
    for (auto& [id, pending] : pending_)
        pending->done = nullptr;
}

HttpClient::RequestId UnavailableHttpClient::send(HttpRequest request, Completion done) {
    const RequestId id = nextId_++;
    auto pending = std::make_shared<Pending>(Pending{std::move(done)});
    pending_[id] = pending;
    HttpResponse response;
    response.error = "no HTTP client is installed: " + request.url;
    post_([pending, response = std::move(response)]() mutable {
        if (!pending->done) return;
        Completion finish = std::exchange(pending->done, nullptr);
        finish(std::move(response));
    });
    // Answered entries stay in the map until a later send() sweeps them out here.
    std::erase_if(pending_, [](const auto& entry) { return !entry.second->done; });
    return id;
}

void UnavailableHttpClient::cancel(RequestId id) {
    if (auto it = pending_.find(id); it != pending_.end()) {
        it->second->done = nullptr;
        pending_.erase(it);
    }
}

}  // namespace engine
