// http — the engine's asynchronous HTTP requests.
//
// Owns: the request and response values and the client interface. A request is sent from the
// main thread and answered on the main thread, through the engine's main-thread queue, during
// a later frame; the work in between happens elsewhere (the libcurl backend in engine/net runs
// one worker thread). Every request has a connect time-out, a total time-out and a bound on
// the body it accepts; running over any of them is an error like a refused connection.
// Certificates of https: addresses are always checked.
// Depends on: nothing but the standard library. Game and services code use this header and
// http_call.h; they never see the backend.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace engine {

class HttpCall;

enum class HttpMethod { Get, Post };

// What the caller does with the body, which sets the bound it may not exceed.
enum class HttpBodyKind { Text, Bytes };

struct HttpLimits {
    double connectTimeoutSeconds = 10.0;     // to have a connection, name look-up and TLS included
    double totalTimeoutSeconds = 30.0;       // for the whole request, redirects included
    std::size_t maxTextBytes = 4u << 20;     // body bound of text requests
    std::size_t maxBinaryBytes = 16u << 20;  // body bound of byte requests (pictures)
};

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;         // GET or POST
    std::string url;                             // http: or https: address
    HttpBodyKind bodyKind = HttpBodyKind::Text;  // selects the body bound
    std::string body;                            // POST only
    std::string contentType;                     // POST only; empty sends none
};

enum class HttpOutcome {
    Success,          // a response with a status below 400
    ConnectionError,  // no response: refused, name look-up, TLS, time-out, body over the bound
    ProtocolError,    // the server answered with a status of 400 or more
};

struct HttpResponse {
    HttpOutcome outcome = HttpOutcome::ConnectionError;  // how the request ended
    int status = 0;     // HTTP status code; 0 when no response arrived
    std::string body;   // response body as received (text or bytes); kept for protocol errors
    std::string error;  // empty on success, else a one-line reason

    bool ok() const { return outcome == HttpOutcome::Success; }
    std::span<const std::uint8_t> bytes() const {
        return {reinterpret_cast<const std::uint8_t*>(body.data()), body.size()};
    }
};

class HttpClient {
public:
    using RequestId = std::uint64_t;
    using Completion = std::function<void(HttpResponse)>;
    // Hands work to the main thread (the engine's main-thread queue).
    using MainThreadPost = std::function<void(std::function<void()>)>;

    explicit HttpClient(HttpLimits limits = {});
    virtual ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts `request`. `done` runs once, on the main thread during a later frame, unless the
    // request is cancelled before. Never calls `done` from inside send().
    virtual RequestId send(HttpRequest request, Completion done) = 0;
    // Stops a running request; its completion never runs. Finished or unknown ids are ignored.
    virtual void cancel(RequestId id) = 0;

    // Requests owned by a handle that cancels them when it goes (http_call.h).
    HttpCall getText(std::string url);
    HttpCall getBytes(std::string url);
    HttpCall post(std::string url, std::string body, std::string contentType);
    HttpCall start(HttpRequest request);

    const HttpLimits& limits() const { return limits_; }

protected:
    HttpLimits limits_;  // the same for every request of this client

private:
    friend class HttpCall;
    std::shared_ptr<HttpClient*> self_;  // cleared on destruction; handles check it
};

}  // namespace engine
