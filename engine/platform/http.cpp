// http — the client base and the request handle.
#include "engine/platform/http.h"

#include "engine/platform/http_call.h"

#include <utility>

namespace engine {

// Handles hold a weak pointer to this shared cell instead of to the client, so they can tell when
// the client is gone.
HttpClient::HttpClient(HttpLimits limits)
    : limits_(limits), self_(std::make_shared<HttpClient*>(this)) {}

HttpClient::~HttpClient() {
    *self_ = nullptr;
}

HttpCall HttpClient::start(HttpRequest request) {
    // Shared between the handle and the completion, so the handle can be moved or destroyed while
    // the answer is still on its way.
    auto state = std::make_shared<HttpCall::State>();
    const RequestId id = send(std::move(request), [state](HttpResponse response) {
        state->response = std::move(response);
        state->done = true;
    });
    return HttpCall(self_, id, std::move(state));
}

HttpCall HttpClient::getText(std::string url) {
    HttpRequest r;
    r.url = std::move(url);
    return start(std::move(r));
}

HttpCall HttpClient::getBytes(std::string url) {
    HttpRequest r;
    r.url = std::move(url);
    r.bodyKind = HttpBodyKind::Bytes;
    return start(std::move(r));
}

HttpCall HttpClient::post(std::string url, std::string body, std::string contentType) {
    HttpRequest r;
    r.method = HttpMethod::Post;
    r.url = std::move(url);
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    return start(std::move(r));
}

HttpCall::HttpCall(std::weak_ptr<HttpClient*> client, HttpClient::RequestId id,
                   std::shared_ptr<State> state)
    : client_(std::move(client)), id_(id), state_(std::move(state)) {}

HttpCall::~HttpCall() {
    cancel();
}

// The moved-from handle keeps a null state_, so its destructor's cancel() returns at once and
// leaves the request running.
HttpCall::HttpCall(HttpCall&& other) noexcept
    : client_(std::move(other.client_)),
      id_(std::exchange(other.id_, 0)),
      state_(std::move(other.state_)) {}

HttpCall& HttpCall::operator=(HttpCall&& other) noexcept {
    if (this != &other) {
        // The request held so far loses its owner here, so it is stopped before its id is
        // overwritten.
        cancel();
        client_ = std::move(other.client_);
        id_ = std::exchange(other.id_, 0);
        state_ = std::move(other.state_);
    }
    return *this;
}

const HttpResponse& HttpCall::response() const {
    static const HttpResponse kNotStarted = [] {
        HttpResponse r;
        r.error = "request not started";
        return r;
    }();
    return done() ? state_->response : kNotStarted;
}

WaitUntil HttpCall::finished() const {
    // A handle that was never started or was cancelled would otherwise wait for ever.
    std::shared_ptr<State> state = state_;
    // The lambda holds its own reference to the state, so it can be polled after the handle has
    // moved or gone.
    return WaitUntil{[state] { return !state || state->done; }};
}

void HttpCall::cancel() {
    if (!state_ || state_->done) return;
    // Locking keeps only the cell alive, not the client, hence the second test for the null that
    // ~HttpClient writes.
    if (auto client = client_.lock(); client && *client) (*client)->cancel(id_);
    client_.reset();
    id_ = 0;
}

}  // namespace engine
