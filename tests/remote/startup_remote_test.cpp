// The remote configuration in the real start-up scene and in the real program.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/scene_object.h"
#include "game/state/settings_keys.h"
#include "local_server.h"
#include "services/remote/GameTunner.h"
#include "services/remote/RemoteSetup.h"
#include "support/game_fixture.h"
#include "support/program_run.h"

namespace {

using testing_support::ProgramRun;
using testing_support::runCurbside;

using services::GameTunner;
using services::RemoteSetup;

class StartupRemoteTest : public testing_support::GameTest {
protected:
    StartupRemoteTest() { RemoteSetup::isValuesFetched = false; }
};

TEST_F(StartupRemoteTest, TheRecordsOutliveTheGateIntoTheMenu) {
    eng().settings().setInt(game::keys::kPrivacy, 1);
    ASSERT_TRUE(eng().scenes().loadNow(0));
    ASSERT_NE(RemoteSetup::Instance, nullptr);
    ASSERT_NE(GameTunner::Instance, nullptr);
    EXPECT_EQ(GameTunner::Instance->tries, 3);
    EXPECT_EQ(RemoteSetup::Instance->stringsRetirvialData.size(), 3u);
    EXPECT_FALSE(RemoteSetup::Instance->isControllingLoading) << "the gate loads the menu";
    eng().runFor(8.2);
    ASSERT_EQ(eng().scenes().activeName(), "Menu");
    ASSERT_NE(GameTunner::Instance, nullptr);
    EXPECT_EQ(&GameTunner::Instance->object(), &RemoteSetup::Instance->object());
    EXPECT_EQ(GameTunner::Instance->object().name(), "RemoteConfig");
}

// The ad service runs the loading sequence on its own behaviour from its first frame. Real
// time drives it, so a frozen game does not hold it.
TEST_F(StartupRemoteTest, LoadingRoutineAsksForTheAppOpenAdThenLoadsTheNextScene) {
    for (const bool controlling : {true, false}) {
        SCOPED_TRACE(controlling ? "controlling loading" : "not controlling loading");
        restartGame();
        ASSERT_TRUE(eng().scenes().loadNow(0));  // no consent: the gate itself stays put
        eng().runFrame();                        // the ad service starts the sequence
        RemoteSetup& setup = *RemoteSetup::Instance;
        int asked = 0;
        setup.setAppOpenAdRequest([&] { ++asked; });
        setup.isControllingLoading = controlling;
        eng().time().timeScale = 0.0;
        eng().runFor(7.95);
        EXPECT_EQ(asked, 0);
        eng().runFor(0.1);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(eng().scenes().activeName(), "Startup");
        eng().runFor(0.1);
        EXPECT_EQ(eng().scenes().activeName(), controlling ? "Menu" : "Startup");
        EXPECT_EQ(asked, 1);
    }
}

// No network at all: every fetch fails at once, and the game still reaches the menu.
TEST(RemoteProgram, AHeadlessStartWithConsentFetchesAndReachesTheMenuOffline) {
    ASSERT_NE(std::getenv("CURBSIDE_BIN"), nullptr) << "CURBSIDE_BIN is not set";
    testing_support::TempDir dir;
    const std::string base =
        "http://127.0.0.1:" + std::to_string(testing_support::refusedPort()) + "/";
    // Simulated time runs far ahead of the wall clock: 900 game seconds leave the three
    // refused fetches a few hundred milliseconds of real time.
    const ProgramRun run = runCurbside("--headless --data-dir " + dir.path() +
                                       " --set Privacy=1 --seconds 900 --remote-base " + base);
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    std::ifstream in(dir.path() + "/log.txt");
    std::stringstream log;
    log << in.rdbuf();
    const std::string text = log.str();
    for (const char* file : {"CrossPromotion.json", "AdsData.json", "GameTunner.json"}) {
        const std::string address = base + "curbside-config/raw/" + file;
        EXPECT_NE(text.find("remote text: fetching " + address), std::string::npos) << file;
        EXPECT_NE(text.find("remote text " + address + ": Couldn't connect"), std::string::npos)
            << text;
    }
    EXPECT_NE(text.find("remote texts: 0 of 3 applied"), std::string::npos);
    EXPECT_NE(text.find("scene loaded: Menu (build index 1)"), std::string::npos);
    EXPECT_NE(text.find("active scene at exit: Menu"), std::string::npos);
}

TEST(RemoteProgram, ABaseAddressThatIsNotAWebFolderIsRefused) {
    ASSERT_NE(std::getenv("CURBSIDE_BIN"), nullptr) << "CURBSIDE_BIN is not set";
    for (const char* bad : {"file:///etc/", "https://host/no-slash", "ftp://host/"}) {
        const ProgramRun run =
            runCurbside(std::string("--headless --frames 1 --remote-base ") + bad);
        EXPECT_NE(run.exitStatus, 0) << bad;
        EXPECT_NE(run.output.find("--remote-base"), std::string::npos) << run.output;
    }
}

}  // namespace
