// remote_test_util — an engine with real local servers, and running it while network
// answers arrive.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "local_server.h"
#include "support/engine_fixture.h"

namespace testing_support {

// Runs frames until `done` holds, sleeping a little between frames so that wall-clock work
// (sockets, the HTTP worker) can happen; false after `wallSeconds` without it. The limit only
// keeps a broken build from hanging the suite; nothing here measures speed.
inline bool runUntilAnswered(engine::Engine& engine, const std::function<bool()>& done,
                             double wallSeconds = 20.0) {
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(wallSeconds));
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        engine.runFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// An EngineTest whose servers outlive the engine, so the client's kept-alive connections
// close before a server stops (a server otherwise waits out its keep-alive time).
class NetworkTest : public EngineTest {
protected:
    ~NetworkTest() override {
        logs_.reset();
        engine_.reset();
    }
    // A plain HTTP server; set its routes, then start() it.
    LocalServer& serve() { return *servers_.emplace_back(std::make_unique<LocalServer>()); }
    LocalServer& serveTls() {
        return *servers_.emplace_back(std::make_unique<LocalServer>(certificate()));
    }
    const TestCertificate& certificate() {
        if (!cert_) cert_ = std::make_unique<TestCertificate>(dataDir());
        return *cert_;
    }

private:
    std::unique_ptr<TestCertificate> cert_;
    std::vector<std::unique_ptr<LocalServer>> servers_;
};

}  // namespace testing_support
