// local_server — real HTTP and HTTPS servers on 127.0.0.1 for the network tests.
//
// LocalServer serves fixed routes (cpp-httplib, TLS by OpenSSL) and records every request
// it saw. TestCertificate makes a self-signed certificate for 127.0.0.1 at test time.
// SilentPort accepts connections and never answers; refusedPort() names a port nobody
// listens on.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace testing_support {

// A self-signed certificate and key for 127.0.0.1, written as PEM files into `folder`.
struct TestCertificate {
    explicit TestCertificate(const std::string& folder);
    std::string certFile;  // also the CA file a client trusts it by
    std::string keyFile;
};

struct SeenRequest {
    std::string method;  // GET, POST
    std::string path;    // as requested
    std::string body;    // request body
    std::string contentType;
    int remotePort = 0;  // the client's port: equal on a reused connection
};

class LocalServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    // Plain HTTP, or HTTPS with `certificate`.
    LocalServer();
    explicit LocalServer(const TestCertificate& certificate);
    ~LocalServer();

    // Serves `body` at `path` with `status`.
    void text(const std::string& path, std::string body, int status = 200);
    void handle(const std::string& path, Handler handler);
    // Starts listening; routes must be set before.
    void start();

    int port() const { return port_; }
    // "http://127.0.0.1:PORT/" or "https://127.0.0.1:PORT/".
    std::string base() const;
    std::vector<SeenRequest> seen() const;

private:
    std::unique_ptr<httplib::Server> server_;
    bool tls_ = false;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<SeenRequest> seen_;
};

// A listening socket that never accepts: connections complete, answers never come.
class SilentPort {
public:
    SilentPort();
    ~SilentPort();
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A local port with no listener (connections are refused).
int refusedPort();

}  // namespace testing_support
