// The engine's HTTP client on libcurl, against real servers on 127.0.0.1.
#include <httplib.h>

#include <chrono>
#include <thread>

#include "engine/net/curl_http_client.h"
#include "engine/net/curl_library.h"
#include "engine/platform/http_call.h"
#include "remote_test_util.h"
#include "support/engine_fixture.h"

namespace {

using engine::HttpCall;
using engine::HttpOutcome;
using testing_support::LocalServer;
using testing_support::runUntilAnswered;

// Fixture for tests that need the curl client. Servers come from the base class, are given their
// routes and started before a request goes out, and stay up until the engine is gone.
class HttpClientTest : public testing_support::NetworkTest {
protected:
    // Takes the config by value and sets its total timeout to one second, whatever the caller put
    // there, so a server that never answers costs a test about a second. A test that must not have
    // that limit calls installCurlHttp itself.
    void install(engine::CurlHttpConfig config = {}) {
        config.limits.totalTimeoutSeconds = 1.0;
        engine::installCurlHttp(eng(), std::move(config));
    }
    // Runs frames until the call is done. A timeout is recorded as a failure but does not stop the
    // test. The returned reference comes from the call, so the call has to stay alive while it is
    // read.
    const engine::HttpResponse& wait(HttpCall& call) {
        EXPECT_TRUE(runUntilAnswered(eng(), [&] { return call.done(); }));
        return call.response();
    }
};

TEST_F(HttpClientTest, GetAnswersOnTheMainThreadInALaterFrame) {
    LocalServer& server = serve();
    server.text("/hello", "hi there");
    server.start();
    install();
    HttpCall call = eng().http().getText(server.base() + "hello");
    EXPECT_FALSE(call.done());
    // No frame runs during this sleep, so the worker has time to finish the transfer while nothing
    // hands the answer over. The call must still be open afterwards.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(call.done()) << "answers wait for the main-thread queue";
    const auto& r = wait(call);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "hi there");
    EXPECT_EQ(r.error, "");
}

TEST_F(HttpClientTest, BytesAndPostBodiesPassUnchanged) {
    // The length is given because the bytes contain a NUL: built from the literal alone, the
    // string would end after the first 4 of its 8 bytes.
    const std::string picture("\x89PNG\0\x01\x02\xff", 8);
    LocalServer& server = serve();
    server.handle("/pic", [&](const httplib::Request&, httplib::Response& r) {
        r.set_content(picture, "image/png");
    });
    server.handle("/collect", [](const httplib::Request& q, httplib::Response& r) {
        r.status = 201;
        r.set_content("got " + q.body, "text/plain");
    });
    server.start();
    install();
    HttpCall bytes = eng().http().getBytes(server.base() + "pic");
    // Sent before the first answer is awaited, so the two requests may reach the server in either
    // order.
    HttpCall post = eng().http().post(server.base() + "collect", "{\"a\":1}", "application/json");
    EXPECT_EQ(wait(bytes).body, picture);
    EXPECT_EQ(wait(post).status, 201);
    EXPECT_EQ(post.response().body, "got {\"a\":1}");
    const auto seen = server.seen();
    ASSERT_EQ(seen.size(), 2u);
    // Picks the POST by its method, since arrival order is not fixed.
    const auto& p = seen[0].method == "POST" ? seen[0] : seen[1];
    EXPECT_EQ(p.contentType, "application/json");
}

TEST_F(HttpClientTest, RequestsToOneHostShareAConnection) {
    LocalServer& server = serve();
    server.text("/a", "1");
    server.start();
    install();
    for (int i = 0; i < 3; ++i) {
        HttpCall call = eng().http().getText(server.base() + "a");
        // Each answer is awaited before the next request is sent, which leaves the connection idle
        // and free for reuse. Overlapping requests could open a second one.
        EXPECT_TRUE(wait(call).ok());
    }
    const auto seen = server.seen();
    ASSERT_EQ(seen.size(), 3u);
    // The client's port belongs to one TCP connection, so equal ports mean no new connection was
    // opened.
    EXPECT_EQ(seen[1].remotePort, seen[0].remotePort);
    EXPECT_EQ(seen[2].remotePort, seen[0].remotePort);
}

// Every way a request can fail ends as an error with a reason, never as a success.
TEST_F(HttpClientTest, FailuresAreErrorsWithAReason) {
    LocalServer& plain = serve();
    plain.text("/missing", "no such text", 404);
    // set_content announces the length, so here 5000 bytes against a bound of 4096 is known from
    // the headers.
    plain.text("/big", std::string(5000, 'x'));
    plain.handle("/stream", [](const httplib::Request&, httplib::Response& r) {
        // No length announced: the bound must hold while the body arrives.
        r.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
            // Five parts of 1000 bytes: after four the total is 4000, still within 4096, and the
            // fifth takes it to 5000, past the bound.
            const std::string part(1000, 'y');
            for (int i = 0; i < 5; ++i)
                sink.write(part.data(), part.size());
            sink.done();
            return true;
        });
    });
    plain.start();
    LocalServer& tls = serveTls();
    tls.text("/t", "secret");
    tls.start();
    testing_support::SilentPort silent;
    const int refused = testing_support::refusedPort();

    engine::CurlHttpConfig config;
    config.limits.maxTextBytes = 4096;
    install(config);
    struct Case {
        const char* what;
        std::string url;
        HttpOutcome outcome;
        int status;
        const char* reason;  // part of the error text
    };
    // A status of 0 means no response line ever arrived. The two oversized bodies keep 200,
    // because the headers were received before the transfer was given up, yet their outcome is
    // still a connection error.
    const Case cases[] = {
        {"not found", plain.base() + "missing", HttpOutcome::ProtocolError, 404, "HTTP 404"},
        {"body over the bound", plain.base() + "big", HttpOutcome::ConnectionError, 200,
         "exceeds the bound of 4096 bytes"},
        {"streamed body over the bound", plain.base() + "stream", HttpOutcome::ConnectionError, 200,
         "exceeds the bound of 4096 bytes"},
        {"refused", "http://127.0.0.1:" + std::to_string(refused) + "/x",
         HttpOutcome::ConnectionError, 0, "connect"},
        {"never answers", "http://127.0.0.1:" + std::to_string(silent.port()) + "/x",
         HttpOutcome::ConnectionError, 0, "timed out"},
        {"untrusted certificate", tls.base() + "t", HttpOutcome::ConnectionError, 0, "certificate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HttpCall call = eng().http().getText(c.url);
        const auto& r = wait(call);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
    }
    // Only the missing, big and stream requests reach this server; the other three cases go to
    // other ports.
    EXPECT_EQ(plain.seen().size(), 3u);
    // The certificate is rejected during the TLS handshake, before any HTTP request is written, so
    // the server records nothing.
    EXPECT_TRUE(tls.seen().empty()) << "nothing may be sent to an untrusted server";
}

TEST_F(HttpClientTest, TrustedCertificateIsAccepted) {
    LocalServer& tls = serveTls();
    tls.text("/t", "secret");
    tls.start();
    engine::CurlHttpConfig config;
    // The certificate is self-signed, so the same file acts as the authority that vouches for it.
    config.caFile = certificate().certFile;
    install(config);
    HttpCall call = eng().http().getText(tls.base() + "t");
    EXPECT_EQ(wait(call).body, "secret");
}

TEST_F(HttpClientTest, CancelledRequestNeverCompletes) {
    LocalServer& server = serve();
    server.text("/a", "1");
    server.start();
    install();
    bool ran = false;
    // Uses send() with a callback instead of an HttpCall, to cover cancelling by id.
    const auto id = eng().http().send(
        [&] {
            engine::HttpRequest r;
            r.url = server.base() + "a";
            return r;
        }(),
        [&](engine::HttpResponse) { ran = true; });
    // Let the answer reach the main-thread queue, then cancel before it is drained.
    while (server.seen().empty())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The server records a request before its handler answers, so the wait above proves only
    // arrival. This pause gives the response time to travel back. No frame has run yet, so the
    // callback cannot have been called.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    eng().http().cancel(id);
    eng().runFrames(5);
    EXPECT_FALSE(ran);

    // The same rule through the handle, cancelled at once, whatever stage the request has reached:
    // a cancelled call never becomes done.
    HttpCall dropped = eng().http().getText(server.base() + "a");
    dropped.cancel();
    eng().runFrames(5);
    EXPECT_FALSE(dropped.done());
}

// A request still running when the engine ends is stopped; its handle may outlive it.
TEST_F(HttpClientTest, EngineEndingWithARequestRunningIsSafe) {
    testing_support::SilentPort silent;
    engine::CurlHttpConfig config;
    config.limits.connectTimeoutSeconds = 60;
    // Bypasses install(), whose one-second total timeout could end the request before the engine
    // does.
    engine::installCurlHttp(eng(), config);
    HttpCall call =
        eng().http().getText("http://127.0.0.1:" + std::to_string(silent.port()) + "/x");
    eng().runFrames(3);
    // The logs go before the engine, the same order the base fixture uses when it is destroyed.
    logs_.reset();
    engine_.reset();
    EXPECT_FALSE(call.done());
    call.cancel();  // the client is gone: only forgets
    restartEngine();
}

TEST_F(HttpClientTest, EngineWithoutANetworkBackendAnswersWithAnError) {
    // No client was installed, so the engine itself supplies the answer. It still comes through a
    // frame, not inside getText, so callers see the same timing as with a real client.
    HttpCall call = eng().http().getText("http://127.0.0.1:1/x");
    EXPECT_FALSE(call.done());
    eng().runFrame();
    ASSERT_TRUE(call.done());
    EXPECT_EQ(call.response().outcome, HttpOutcome::ConnectionError);
    EXPECT_NE(call.response().error.find("no HTTP client"), std::string::npos);
}

// libcurl is opened, not linked: a library that is not there is refused with its name.
TEST(CurlLibraryTest, OpensTheBuildsLibcurlAndRefusesAMissingOneByName) {
    engine::CurlLibrary curl;
    std::string error;
    // The same object is opened again below, so a failed open must leave it closed and usable for
    // another try.
    EXPECT_FALSE(curl.open("libcurl-not-installed.so.9", error));
    EXPECT_NE(error.find("libcurl-not-installed.so.9"), std::string::npos) << error;
    EXPECT_FALSE(curl.isOpen());
    EXPECT_TRUE(curl.open(engine::CurlLibrary::kSoname, error)) << error;
}

}  // namespace
