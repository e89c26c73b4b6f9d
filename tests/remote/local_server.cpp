/*
 * Runs cpp-httplib servers on background threads and makes the certificate the TLS one presents.
 * Routes are registered first, each wrapped so that a request is recorded under a mutex before its
 * handler answers. start() then binds a free port, listens on a thread and returns once the server
 * runs; base() holds the real port only from then on. Two further helpers share one raw-socket
 * function: one listens and never accepts, the other closes its socket at once.
 */
#include "local_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <stdexcept>

namespace testing_support {

namespace {

// The callback must return 1 for success, as OpenSSL's PEM writers do; any other result throws.
void writePem(const std::string& path, const std::function<int(FILE*)>& write) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f || write(f) != 1) throw std::runtime_error("cannot write " + path);
    std::fclose(f);
}

int boundSocket(int& port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, which asks the kernel for a free one; getsockname
    // then reads back which it chose. The caller owns the returned descriptor.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
        throw std::runtime_error("bind failed");
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    return fd;
}

}  // namespace

TestCertificate::TestCertificate(const std::string& folder)
    : certFile(folder + "/server.crt"), keyFile(folder + "/server.key") {
    EVP_PKEY* key = EVP_RSA_gen(2048);
    X509* cert = X509_new();
    // The version field counts from zero, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from a minute ago, so a slight clock difference does not make it not yet valid.
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer equal to subject is what makes it self-signed.
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    // Clients match an IP address against subjectAltName; CA:TRUE lets the certificate serve as
    // its own trust anchor.
    const std::pair<const char*, const char*> exts[] = {{"subjectAltName", "IP:127.0.0.1"},
                                                        {"basicConstraints", "critical,CA:TRUE"}};
    for (const auto& [n, v] : exts) {
        X509_EXTENSION* e = X509V3_EXT_conf(nullptr, &ctx, n, v);
        X509_add_ext(cert, e, -1);
        X509_EXTENSION_free(e);
    }
    // Signed last, because the signature covers every field and extension set above.
    X509_sign(cert, key, EVP_sha256());
    writePem(certFile, [cert](FILE* f) { return PEM_write_X509(f, cert); });
    writePem(keyFile, [key](FILE* f) {
        return PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
    });
    X509_free(cert);
    EVP_PKEY_free(key);
}

LocalServer::LocalServer() : server_(std::make_unique<httplib::Server>()) {}

LocalServer::LocalServer(const TestCertificate& certificate)
    : server_(std::make_unique<httplib::SSLServer>(certificate.certFile.c_str(),
                                                   certificate.keyFile.c_str())),
      tls_(true) {
    if (!server_->is_valid()) throw std::runtime_error("TLS server did not start");
}

LocalServer::~LocalServer() {
    server_->stop();
    // A server that was never started has no thread to join.
    if (thread_.joinable()) thread_.join();
}

void LocalServer::text(const std::string& path, std::string body, int status) {
    handle(path, [body = std::move(body), status](const httplib::Request&, httplib::Response& r) {
        r.status = status;
        r.set_content(body, "text/plain");
    });
}

void LocalServer::handle(const std::string& path, Handler handler) {
    auto record = [this, handler = std::move(handler)](const httplib::Request& q,
                                                       httplib::Response& r) {
        {
            // The lock is released before the handler runs, so a slow answer does not block
            // seen().
            std::lock_guard lock(mutex_);
            seen_.push_back(
                {q.method, q.path, q.body, q.get_header_value("Content-Type"), q.remote_port});
        }
        handler(q, r);
    };
    server_->Get(path, record);
    server_->Post(path, record);
}

void LocalServer::start() {
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("cannot bind a local port");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Without this wait a test could send requests, or the destructor could call stop(), before
    // the server is running.
    while (!server_->is_running())
        std::this_thread::yield();
}

std::string LocalServer::base() const {
    return (tls_ ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_) + "/";
}

std::vector<SeenRequest> LocalServer::seen() const {
    // Server threads may still be appending, so a copy is handed out under the lock.
    std::lock_guard lock(mutex_);
    return seen_;
}

SilentPort::SilentPort() {
    fd_ = boundSocket(port_);
    // The kernel completes up to about the backlog's number of connections without an accept, so a
    // client connects and then waits.
    listen(fd_, 16);
}

SilentPort::~SilentPort() {
    close(fd_);
}

int refusedPort() {
    int port = 0;
    close(boundSocket(port));
    return port;
}

}  // namespace testing_support
