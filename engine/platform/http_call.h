// http_call — one HTTP request owned by the code that waits for it.
//
// A timed sequence starts a request, waits for it and reads the answer:
//     engine::HttpCall call = engine().http().getText(url);
//     co_await call.finished();
//     if (call.response().ok()) use(call.response().body);
// The handle cancels its request when it is destroyed unfinished, so a sequence that ends
// with its behaviour, its object or the engine leaves nothing running behind. It also
// outlives its client safely: once the client is gone the handle only forgets.
// Depends on: http.h, sequence.h (WaitUntil).
//
// Main thread only.
#pragma once

#include <memory>

#include "engine/core/sequence.h"
#include "engine/platform/http.h"

namespace engine {

class HttpCall {
public:
    HttpCall() = default;
    ~HttpCall();
    HttpCall(HttpCall&& other) noexcept;
    HttpCall& operator=(HttpCall&& other) noexcept;
    HttpCall(const HttpCall&) = delete;
    HttpCall& operator=(const HttpCall&) = delete;

    bool started() const { return static_cast<bool>(state_); }
    bool done() const { return state_ && state_->done; }
    // Valid once done(); a request never started reads as a connection error.
    const HttpResponse& response() const;
    // Awaitable in a timed sequence: resumes in the frame after the answer arrived.
    WaitUntil finished() const;
    // Stops the request now; done() stays false.
    void cancel();

private:
    friend class HttpClient;
    struct State {
        bool done = false;      // the answer arrived on the main thread
        HttpResponse response;  // the answer
    };
    HttpCall(std::weak_ptr<HttpClient*> client, HttpClient::RequestId id,
             std::shared_ptr<State> state);

    std::weak_ptr<HttpClient*> client_;  // the client while it lives
    HttpClient::RequestId id_ = 0;       // the request at the client
    std::shared_ptr<State> state_;       // shared with the completion
};

}  // namespace engine
