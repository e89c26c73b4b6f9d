// RemoteSetup against real local servers: addresses, texts poured into the live records,
// and every way a fetch can fail still raising the fetched flag.
#include <nlohmann/json.hpp>

#include "engine/core/reflection.h"

#include "engine/net/curl_http_client.h"
#include "remote_test_util.h"
#include "services/remote/GameTunner.h"
#include "services/remote/RemoteSetup.h"
#include "services/remote/remote_targets.h"

namespace {

using services::GameTunner;
using services::RemoteData;
using services::RemoteSetup;
using testing_support::LocalServer;

// A small record standing in for the ad settings record: flags, a list, a text.
class TestAdsRecord : public engine::Behaviour {
public:
    // Clears the pointer only if it is this record's own, so destroying a second record does not
    // hide the first.
    ~TestAdsRecord() override {
        if (Instance == this) Instance = nullptr;
    }
    // The first record to wake becomes the live one; later ones leave it in place.
    void awake() override {
        if (!Instance) Instance = this;
    }
    static inline TestAdsRecord* Instance = nullptr;
    // The scene built by start() sets none of these fields, so these defaults are the values a
    // test expects wherever the downloaded text does not name a field.
    bool FailAdsOnOff = false;
    bool PauseAdsOnOff = true;
    std::vector<int32_t> FailAds{0};
    std::string interstitialID = "scene-id";

    // The names registered here are the keys by which a downloaded text reaches the fields.
    static void describe(engine::TypeBuilder<TestAdsRecord>& type) {
        type.field("FailAdsOnOff", &TestAdsRecord::FailAdsOnOff)
            .field("PauseAdsOnOff", &TestAdsRecord::PauseAdsOnOff)
            .field("FailAds", &TestAdsRecord::FailAds)
            .field("interstitialID", &TestAdsRecord::interstitialID);
    }
};

// One row of the setup's list: which record the text is for, the file to fetch, and the text it
// already holds before any download.
struct Entry {
    RemoteData kind;
    std::string file;
    std::string sceneText = "";  // the entry's data in the scene
};

// Each test sets up its servers, calls start() to load a scene that fetches from them, runs frames
// until the fetched flag rises, then reads the live records.
class RemoteSetupTest : public testing_support::NetworkTest {
protected:
    RemoteSetupTest() { registerTypes(); }

    // Has to be repeated after restartEngine(), since types are registered with one engine. The
    // fetched flag is static and outlives engines, so it is lowered here too; left raised by an
    // earlier run, it would make waitFetched() return at once.
    void registerTypes() {
        services::registerRemoteTypes(eng().registry());
        eng().registry().component<TestAdsRecord>("TestAdsRecord");
        RemoteSetup::isValuesFetched = false;
    }

    // Installs HTTP and the remote targets against `base`, then loads a scene with the
    // records and a RemoteSetup holding `entries`.
    void start(const std::string& base, const std::vector<Entry>& entries,
               engine::CurlHttpConfig config = {}) {
        // Replaces the caller's total timeout, so that a silent server is given up after about a
        // second.
        config.limits.totalTimeoutSeconds = 1.0;
        engine::installCurlHttp(eng(), config);
        // The record is looked up through a function because it does not exist yet: it wakes only
        // when the scene below is loaded.
        services::installRemote(eng(), base).add(RemoteData::AdsDataManager, [] {
            return TestAdsRecord::Instance;
        });
        nlohmann::json list = nlohmann::json::array();
        for (const Entry& e : entries)
            list.push_back({{"remoteData", static_cast<int>(e.kind)},
                            {"gist_File_Name", e.file},
                            {"data", e.sceneText}});
        // The known starting point for the tests: tries is 1, PassengerLevelTime is 60 and 70, and
        // there is one mode. A value that differs afterwards came from a text.
        const nlohmann::json scene = {{"objects",
                                       {{{"id", "records"},
                                         {"name", "Records"},
                                         {"components",
                                          {{{"type", "GameTunner"},
                                            {"modeData",
                                             {{{"isModeUnlocked", true},
                                               {"isModeUnlockedWithRewarded", false},
                                               {"modeUnlockLevels", 0}}}},
                                            {"PassengerLevelTime", {60, 70}},
                                            {"tries", 1}},
                                           {{"type", "TestAdsRecord"}}}}},
                                        {{"id", "remote"},
                                         {"name", "Remote"},
                                         {"components",
                                          {{{"type", "RemoteSetup"},
                                            {"gist_Project_ID", "proj"},
                                            {"testString", base},
                                            {"stringsRetirvialData", list}}}}}}}};
        // A failed ASSERT here leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(loadSceneJson(scene.dump()));
    }
    // False if the flag has not risen within the default wall-clock limit of runUntilAnswered.
    bool waitFetched() {
        return testing_support::runUntilAnswered(eng(),
                                                 [] { return RemoteSetup::isValuesFetched; });
    }
    // These three dereference the live instance, so they may be used only after start() and before
    // the scene is unloaded.
    GameTunner& tuner() { return *GameTunner::Instance; }
    TestAdsRecord& ads() { return *TestAdsRecord::Instance; }
    RemoteSetup& setup() { return *RemoteSetup::Instance; }
};

TEST_F(RemoteSetupTest, TextsAreFetchedInOrderAndAppliedFieldByField) {
    LocalServer& host = serveTls();
    // The unknown key must be ignored without spoiling the known one beside it.
    host.text("/proj/raw/tuner.json", R"({"tries": 3, "unknownKey": 1})");
    host.text("/proj/raw/ads.json", R"({"FailAdsOnOff": true})");
    host.start();
    engine::CurlHttpConfig trusted;
    // The server uses the test's self-signed certificate, which the client accepts only when it is
    // named as a CA file.
    trusted.caFile = certificate().certFile;
    start(host.base(),
          {{RemoteData::GameTunner, "tuner.json"}, {RemoteData::AdsDataManager, "ads.json"}},
          trusted);
    ASSERT_TRUE(waitFetched());

    const auto seen = host.seen();
    ASSERT_EQ(seen.size(), 2u);
    // The server records requests as they arrive, so this order shows that the entries are fetched
    // in list order.
    EXPECT_EQ(seen[0].path, "/proj/raw/tuner.json");
    EXPECT_EQ(seen[1].path, "/proj/raw/ads.json");
    EXPECT_EQ(setup().addressOf(setup().stringsRetirvialData[0]),
              host.base() + "proj/raw/tuner.json");

    EXPECT_EQ(tuner().tries, 3);
    // Not named in the download, so the scene's values stay. The same holds for the mode list and
    // for the ads fields below.
    EXPECT_EQ(tuner().PassengerLevelTime, (std::vector<int32_t>{60, 70}));
    ASSERT_EQ(tuner().modeData.size(), 1u);
    EXPECT_TRUE(ads().FailAdsOnOff);
    EXPECT_TRUE(ads().PauseAdsOnOff);
    EXPECT_EQ(ads().FailAds, (std::vector<int32_t>{0}));
    EXPECT_EQ(ads().interstitialID, "scene-id");
    // The entry keeps the downloaded text exactly as received, not just the values read from it.
    EXPECT_EQ(setup().stringsRetirvialData[1].data, R"({"FailAdsOnOff": true})");
    EXPECT_TRUE(logs().contains(R"(/proj/raw/ads.json: {"FailAdsOnOff": true})"));
}

TEST_F(RemoteSetupTest, ListsAreReplacedWhole) {
    LocalServer& host = serve();
    // Each list changes length: modeData grows from one element to two, PassengerLevelTime shrinks
    // from two to one, and an empty list is sent as well. Merging by index would leave the 70
    // behind.
    host.text("/proj/raw/tuner.json",
              R"({"modeData": [{"isModeUnlocked": false, "isModeUnlockedWithRewarded": true,
                                "modeUnlockLevels": 4},
                               {"isModeUnlocked": true, "isModeUnlockedWithRewarded": false,
                                "modeUnlockLevels": 9}],
                  "PassengerLevelTime": [5], "multiplayerOppoSpeed": []})");
    host.text("/proj/raw/ads.json", R"({"FailAds": [2, 0]})");
    host.start();
    start(host.base(),
          {{RemoteData::GameTunner, "tuner.json"}, {RemoteData::AdsDataManager, "ads.json"}});
    ASSERT_TRUE(waitFetched());
    ASSERT_EQ(tuner().modeData.size(), 2u);
    EXPECT_FALSE(tuner().modeData[0].isModeUnlocked);
    EXPECT_TRUE(tuner().modeData[0].isModeUnlockedWithRewarded);
    EXPECT_EQ(tuner().modeData[1].modeUnlockLevels, 9);
    EXPECT_EQ(tuner().PassengerLevelTime, (std::vector<int32_t>{5}));
    // An empty list in the text counts as a value and empties the field; it is not treated as
    // absent.
    EXPECT_TRUE(tuner().multiplayerOppoSpeed.empty());
    EXPECT_EQ(tuner().tries, 1);
    EXPECT_EQ(ads().FailAds, (std::vector<int32_t>{2, 0}));
}

TEST_F(RemoteSetupTest, TwoEntriesOfOneKindLandInTheFirstTheLaterWinning) {
    LocalServer& host = serve();
    // The two texts set different fields, so the result tells replacement from merging: if both
    // had been applied, FailAdsOnOff would be true.
    host.text("/proj/raw/a.json", R"({"FailAdsOnOff": true})");
    host.text("/proj/raw/b.json", R"({"PauseAdsOnOff": false})");
    host.start();
    start(host.base(),
          {{RemoteData::AdsDataManager, "a.json"}, {RemoteData::AdsDataManager, "b.json"}});
    ASSERT_TRUE(waitFetched());
    EXPECT_EQ(host.seen().size(), 2u);
    // Both downloads are stored in the first entry of that kind, the second over the first, while
    // the second entry's own data stays empty. Since only the last text has an effect, applying
    // must come after all fetches have ended.
    EXPECT_EQ(setup().stringsRetirvialData[0].data, R"({"PauseAdsOnOff": false})");
    EXPECT_EQ(setup().stringsRetirvialData[1].data, "");
    EXPECT_FALSE(ads().FailAdsOnOff) << "the first download was replaced by the second";
    EXPECT_FALSE(ads().PauseAdsOnOff);
}

// A failed fetch keeps the entry's scene text, which is then applied; the flag still rises.
TEST_F(RemoteSetupTest, FailedFetchesKeepTheSceneTextAndStillRaiseTheFlag) {
    LocalServer& plain = serve();
    // Valid JSON of a little over 3000 bytes, above the 2048 set below. If the bound were not
    // kept, the text would apply and tries would become 9.
    plain.text("/proj/raw/big.json", R"({"tries": 9, "pad": ")" + std::string(3000, 'x') + "\"}");
    plain.start();
    LocalServer& tls = serveTls();
    tls.text("/proj/raw/t.json", R"({"tries": 9})");
    tls.start();
    testing_support::SilentPort silent;
    const std::string local = "http://127.0.0.1:";
    struct Case {
        const char* what;
        std::string base;
        std::string file;
        const char* reason;
    };
    // In each case a different step fails: the status, the connection, the wait for an answer, the
    // size and the certificate check. All must end the same way.
    const Case cases[] = {
        {"not found", plain.base(), "missing.json", "HTTP 404"},
        {"refused", local + std::to_string(testing_support::refusedPort()) + "/", "t.json",
         "connect"},
        {"never answers", local + std::to_string(silent.port()) + "/", "t.json", "timed out"},
        {"body over the bound", plain.base(), "big.json", "exceeds the bound"},
        {"untrusted certificate", tls.base(), "t.json", "certificate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case gets a new engine, so records, logs and the installed client do not carry
        // over. The servers belong to the fixture and keep running.
        restartEngine();
        registerTypes();
        engine::CurlHttpConfig config;
        config.limits.maxTextBytes = 2048;
        start(c.base, {{RemoteData::GameTunner, c.file, R"({"tries": 7})"}}, config);
        ASSERT_TRUE(waitFetched());
        // Three values tell the sources apart: 1 is the scene's record, 7 the entry's own text, 9
        // a download. Only 7 shows that the fetch failed and the older text was still applied.
        EXPECT_EQ(tuner().tries, 7);
        EXPECT_EQ(setup().stringsRetirvialData[0].data, R"({"tries": 7})");
        // The failure is logged with the address it concerns, and the next check looks for the
        // cause.
        EXPECT_TRUE(logs().contains(std::string("proj/raw/") + c.file + ": ")) << c.reason;
        EXPECT_TRUE(logs().contains(c.reason));
    }
    // The refused handshake comes before any request, so the server has nothing recorded.
    EXPECT_TRUE(tls.seen().empty());
}

TEST_F(RemoteSetupTest, AnEmptyBodyReplacesTheSceneTextAndChangesNothing) {
    LocalServer& host = serve();
    host.text("/proj/raw/tuner.json", "");
    host.start();
    start(host.base(), {{RemoteData::GameTunner, "tuner.json", R"({"tries": 7})"}});
    ASSERT_TRUE(waitFetched());
    // An empty body with a good status is a successful fetch, so unlike a failure it overwrites
    // the entry's text. The 7 is lost and tries keeps the scene's 1.
    EXPECT_EQ(setup().stringsRetirvialData[0].data, "");
    EXPECT_EQ(tuner().tries, 1);
}

// Garbage, and a kind with no live record, are skipped with a line; the rest still lands.
TEST_F(RemoteSetupTest, SkippedTextsLeaveTheOthersApplied) {
    LocalServer& host = serve();
    host.text("/proj/raw/promo.json", R"({"accumulatedFrequency": 100})");
    // Broken on purpose: it ends after a comma with no closing brace. The readable part must not
    // be applied either, so FailAdsOnOff stays false.
    host.text("/proj/raw/ads.json", R"({"FailAdsOnOff": true,)");
    host.text("/proj/raw/tuner.json", R"({"tries": 4})");
    host.start();
    // The good text comes last, so it lands only if the two skipped entries before it do not end
    // the pass.
    start(host.base(), {{RemoteData::OfflineAdsData, "promo.json"},
                        {RemoteData::AdsDataManager, "ads.json"},
                        {RemoteData::GameTunner, "tuner.json"}});
    ASSERT_TRUE(waitFetched());
    EXPECT_TRUE(logs().contains("remote text promo.json skipped: no live OfflineAdsData record"));
    EXPECT_TRUE(logs().contains("remote text ads.json skipped"));
    EXPECT_FALSE(ads().FailAdsOnOff);
    EXPECT_EQ(tuner().tries, 4);
    EXPECT_TRUE(logs().contains("remote texts: 1 of 3 applied"));
}

TEST_F(RemoteSetupTest, AnEmptyListFetchesNothingAndRaisesTheFlagAtOnce) {
    LocalServer& host = serve();
    host.start();
    start(host.base(), {});
    // With nothing to wait for, one frame is enough; no waitFetched() is needed.
    eng().runFrame();
    EXPECT_TRUE(RemoteSetup::isValuesFetched);
    EXPECT_TRUE(host.seen().empty());
}

// The setup's scene ends while a fetch is still waiting: the request is cancelled with it.
TEST_F(RemoteSetupTest, AFetchStillRunningEndsWithItsBehaviour) {
    testing_support::SilentPort silent;
    engine::CurlHttpConfig slow;
    slow.limits.totalTimeoutSeconds = 60;
    start("http://127.0.0.1:" + std::to_string(silent.port()) + "/",
          {{RemoteData::GameTunner, "t.json"}}, slow);
    // A few frames let the setup begin its fetch, which the silent port leaves unanswered.
    eng().runFrames(3);
    world().unloadScene();
    // Frames after the unload give a late completion the chance to run. The flag staying down
    // shows that nothing of the old setup went on to finish the sequence.
    eng().runFrames(3);
    EXPECT_EQ(RemoteSetup::Instance, nullptr);
    EXPECT_FALSE(RemoteSetup::isValuesFetched);
}

}  // namespace
