// RemoteSetup — fetches the remote texts at start and pours them into the long-lived records.
//
// Owns: the list of remote texts, the loader that fetches them one after another over the
// engine's HTTP and applies each over the record registered for its kind (remote_targets.h),
// the flag that tells that the texts have been applied, the ad test-mode flags, and the short
// loading sequence that the ad service runs at start.
// Depends on: engine behaviours, sequences, HTTP and JSON overwrite; remote_targets.h.
//
// Addresses are `startingLink` + `gist_Project_ID` + "/raw/" + the file name. `startingLink`
// is the build's base address (CURBSIDE_REMOTE_BASE) unless the program was started with
// --remote-base. A fetch that fails, times out or runs over the body bound keeps the entry's
// text from the scene data; a text that does not parse, or whose kind has no live record, is
// skipped with a log line. `isValuesFetched` is raised once every entry has been tried.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"

namespace services {

// The record a remote text is for; the numbers are scene data.
enum class RemoteData : int32_t {
    OfflineAdsData = 0,  // the cross-promotion dealer
    AdsDataManager = 1,  // the ad settings record
    GameTunner = 2,      // the tuning record
};

class RemoteSetup : public engine::Behaviour {
public:
    // One remote text.
    struct StringsRetirvialData {
        RemoteData remoteData = RemoteData::OfflineAdsData;  // which record the text is for
        std::string gist_File_Name;                          // file name at the text host
        std::string data;  // the text: from the scene, replaced by a successful fetch

        static void describe(engine::TypeBuilder<StringsRetirvialData>& type);
    };

    ~RemoteSetup() override;
    void awake() override;

    // Started by the ad service on its own behaviour: 8 s of real time, the app-open ad,
    // 0.1 s more, then the next scene if this setup controls loading.
    engine::Sequence LoadingRoutine();
    // Whether a request for `testString` can be built; it is never sent.
    bool isInternetOn();

    // What LoadingRoutine calls to show the app-open ad; the ad service sets it.
    void setAppOpenAdRequest(std::function<void()> request) {
        appOpenAdRequest_ = std::move(request);
    }
    // The address of one entry.
    std::string addressOf(const StringsRetirvialData& entry) const;

    static constexpr double kLoadingWaitRealSeconds = 8.0;   // before the app-open ad
    static constexpr double kAfterAppOpenRealSeconds = 0.1;  // before the next scene

    bool isControllingLoading = false;              // the loading sequence loads the next scene
    bool gameTestMode = false;                      // scene data; nothing reads it
    bool nemboTestMode = false;                     // ad test mode, set at ad start-up
    bool quilloTestMode = false;                    // second network's test mode; not read
    static inline RemoteSetup* Instance = nullptr;  // the first live setup
    // Reflected fields and the loading sequence, under the names scene data uses.
    static void describe(engine::TypeBuilder<RemoteSetup>& type);

    std::string testingIdentifier = "com.DefaultCompany.HelloWorld";  // selects test mode
    std::string appIdentifier;                                        // not read
    std::string testString;                                  // address of the connectivity test
    std::string gist_Project_ID;                             // project part of every address
    std::vector<StringsRetirvialData> stringsRetirvialData;  // the texts, in fetch order
    static inline bool isValuesFetched = false;  // raised once the texts have been applied

private:
    engine::Sequence GetAllTexts();
    engine::Sequence GetData(std::string address, RemoteData data);
    void LoadData();

    std::string startingLink;                 // base address, ends with "/"
    std::string midRawLink = "/raw/";         // between the project and the file name
    std::function<void()> appOpenAdRequest_;  // the ad service's app-open show
};

}  // namespace services
