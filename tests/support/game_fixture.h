// game_fixture — an EngineTest with the whole game set up: game types, physics, the vehicle
// package and the build's scene list, exactly as the `curbside` program has them. For test
// programs that link the game (every folder except core, platform, physics and vehicle).
// The remote texts are fetched from a local port nobody serves, so the suite never reaches
// for the network; tests/remote runs real servers for them. Production ad units never fill.
#pragma once

#include "app/game_setup.h"
#include "support/engine_fixture.h"

namespace testing_support {

class GameTest : public EngineTest {
protected:
    GameTest() { setUp(); }
    void restartGame() {
        restartEngine();
        setUp();
    }

private:
    void setUp() {
        // The ad network fills no production unit here, so no ad covers the game under test;
        // test mode (the testing identifier) still gets the always-filled sample units.
        services::AdsSetup ads;
        ads.network.fillPercent = 0;
        ASSERT_TRUE(curbside::setUpGame(eng(), "http://127.0.0.1:9/", ads));
    }
};

}  // namespace testing_support
