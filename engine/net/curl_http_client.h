// curl_http_client — the engine's HTTP client on libcurl.
//
// Owns: one worker thread driving a libcurl multi handle, started by the first request.
// Requests are handed to the worker
// through a small queue and run side by side; the multi handle keeps connections and name
// look-ups between requests, so texts from one host share a connection. Answers are posted
// to the engine's main-thread queue. Each request carries the client's connect and total
// time-outs and body bounds; certificates and host names of https: addresses are verified
// against the system's store (or `caFile`), and only http: and https: are spoken, redirects
// included. Destroying the client cancels what is still running and joins the worker.
// libcurl itself is opened with the worker (curl_library); where it cannot be, every request
// fails with the reason.
// Depends on: curl_library, engine/platform/http.h.
#pragma once

#include <memory>
#include <string>

#include "engine/platform/http.h"

namespace engine {

class Engine;

struct CurlHttpConfig {
    HttpLimits limits;   // time-outs and body bounds of every request
    std::string caFile;  // certificates to trust instead of the system's; tests only
    std::string userAgent = "Curbside/1.0";  // sent with every request
};

class CurlHttpClient : public HttpClient {
public:
    CurlHttpClient(MainThreadPost post, CurlHttpConfig config = {});
    ~CurlHttpClient() override;

    RequestId send(HttpRequest request, Completion done) override;
    void cancel(RequestId id) override;

private:
    struct Worker;
    MainThreadPost post_;             // answers to the main thread
    CurlHttpConfig config_;           // handed to the worker when it starts
    std::unique_ptr<Worker> worker_;  // the thread, the multi handle and their queue; lazy
};

// Gives `engine` a libcurl client that answers through the engine's main-thread queue.
void installCurlHttp(Engine& engine, CurlHttpConfig config = {});

}  // namespace engine
