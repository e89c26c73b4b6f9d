// http_unavailable — the engine's HTTP client until a network backend is installed.
//
// Every request ends, in a later frame, with a connection error that says so. Programs that
// link engine/net install the libcurl client instead (installCurlHttp); engine-only tools and
// tests keep this one and never reach the network.
// Depends on: http.h.
#pragma once

#include <memory>
#include <unordered_map>

#include "engine/platform/http.h"

namespace engine {

class UnavailableHttpClient : public HttpClient {
public:
    explicit UnavailableHttpClient(MainThreadPost post) : post_(std::move(post)) {}
    ~UnavailableHttpClient() override;

    RequestId send(HttpRequest request, Completion done) override;
    void cancel(RequestId id) override;

private:
    struct Pending {
        Completion done;  // empty once run or cancelled
    };
    MainThreadPost post_;                                              // to the main thread
    std::unordered_map<RequestId, std::shared_ptr<Pending>> pending_;  // not yet answered
    RequestId nextId_ = 1;
};

}  // namespace engine
