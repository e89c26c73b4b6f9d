/*
 * Downloads the listed texts in order and writes each one as JSON over the live record of its
 * kind. The awake step fixes the base address and starts GetAllTexts, which awaits GetData for
 * each entry and then calls LoadData once, so nothing is applied before the last fetch has ended.
 * Each entry's data string is the hand-over point between the two stages. LoadingRoutine runs
 * apart from this chain and does not wait for it.
 */
#include "services/remote/RemoteSetup.h"

#include "engine/core/engine.h"
#include "engine/core/json_overwrite.h"
#include "engine/core/reflection.h"
#include "engine/platform/http_call.h"
#include "services/remote/remote_targets.h"

namespace services {

namespace {

const char* kindName(RemoteData kind) {
    switch (kind) {
        case RemoteData::OfflineAdsData:
            return "OfflineAdsData";
        case RemoteData::AdsDataManager:
            return "AdsDataManager";
        case RemoteData::GameTunner:
            return "GameTunner";
    }
    // Reached when scene data holds a number outside the enum.
    return "unknown";
}

}  // namespace

void RemoteSetup::StringsRetirvialData::describe(engine::TypeBuilder<StringsRetirvialData>& type) {
    type.field("remoteData", &StringsRetirvialData::remoteData)
        .field("gist_File_Name", &StringsRetirvialData::gist_File_Name)
        .field("data", &StringsRetirvialData::data);
}

void RemoteSetup::describe(engine::TypeBuilder<RemoteSetup>& type) {
    type.field("isControllingLoading", &RemoteSetup::isControllingLoading)
        .field("gameTestMode", &RemoteSetup::gameTestMode)
        .field("nemboTestMode", &RemoteSetup::nemboTestMode)
        .field("quilloTestMode", &RemoteSetup::quilloTestMode)
        .field("testingIdentifier", &RemoteSetup::testingIdentifier)
        .field("appIdentifier", &RemoteSetup::appIdentifier)
        .field("testString", &RemoteSetup::testString)
        .field("gist_Project_ID", &RemoteSetup::gist_Project_ID)
        .field("stringsRetirvialData", &RemoteSetup::stringsRetirvialData)
        .sequence("LoadingRoutine", &RemoteSetup::LoadingRoutine);
}

void RemoteSetup::awake() {
    // Only the registration goes to the first setup; a later one still fetches and applies its own
    // list.
    if (!Instance) Instance = this;
    const RemoteTargets* targets = engine().system<RemoteTargets>();
    startingLink = targets ? targets->baseAddress() : buildRemoteBase();
    startSequence(GetAllTexts(), "GetAllTexts");
}

RemoteSetup::~RemoteSetup() {
    // Also when the engine ends, which tears the scene down without callbacks.
    if (Instance == this) Instance = nullptr;
}

bool RemoteSetup::isInternetOn() {
    // A GET request for testString is built and never sent, and building one cannot fail, so
    // the answer is true at once: the loader never waits here, and offline each fetch fails
    // on its own (with its time-outs) instead.
    engine::HttpRequest probe;
    probe.url = testString;
    return true;
}

// No separator is added after the base, so it must end with a slash: "base/", "proj" and
// "ads.json" give "base/proj/raw/ads.json".
std::string RemoteSetup::addressOf(const StringsRetirvialData& entry) const {
    return startingLink + gist_Project_ID + midRawLink + entry.gist_File_Name;
}

engine::Sequence RemoteSetup::GetAllTexts() {
    co_await engine::WaitUntil{[this] { return isInternetOn(); }};
    if (isInternetOn() && !stringsRetirvialData.empty()) {
        // By index: a fetch writes into the list while the loop walks it.
        for (size_t i = 0; i < stringsRetirvialData.size(); ++i) {
            const StringsRetirvialData& entry = stringsRetirvialData[i];
            // Address and kind are passed by value, so GetData holds no reference into the list
            // while it is suspended.
            co_await GetData(addressOf(entry), entry.remoteData);
        }
    }
    // Also runs when the list is empty, so isValuesFetched is raised in that case too.
    LoadData();
}

engine::Sequence RemoteSetup::GetData(std::string address, RemoteData data) {
    log().info("remote text: fetching {0}", address);
    engine::HttpCall call = engine().http().getText(address);
    co_await call.finished();
    const engine::HttpResponse& response = call.response();
    if (!response.ok()) {
        log().warning("remote text {0}: {1}", address, response.error);
        // Ends this fetch only; GetAllTexts goes on with the next entry.
        co_return;
    }
    // The body is stored by kind, in the first entry that matches, so the list has to hold each
    // kind once for every text to land in its own entry.
    for (StringsRetirvialData& entry : stringsRetirvialData) {
        if (entry.remoteData != data) continue;
        entry.data = response.body;
        break;
    }
    log().info("remote text {0}: {1}", address, response.body);
}

void RemoteSetup::LoadData() {
    const RemoteTargets* targets = engine().system<RemoteTargets>();
    int applied = 0;
    for (const StringsRetirvialData& entry : stringsRetirvialData) {
        if (entry.data.empty()) continue;  // nothing to apply, nothing to say
        // Without installed targets each non-empty text takes the skip branch below.
        engine::Component* target = targets ? targets->instance(entry.remoteData) : nullptr;
        if (!target) {
            log().warning("remote text {0} skipped: no live {1} record", entry.gist_File_Name,
                          kindName(entry.remoteData));
            continue;
        }
        // The target's own runtime type selects the fields, so one call serves every kind of
        // record.
        const engine::OverwriteResult result = engine::overwriteFromJson(
            target->type(), target, entry.data, engine().registry(), engine().assets(), log());
        if (!result.applied) {
            log().warning("remote text {0} skipped", entry.gist_File_Name);
            continue;
        }
        ++applied;
        log().info("remote text {0} applied to {1}: {2} fields", entry.gist_File_Name,
                   target->type().name(), result.fieldsSet);
    }
    // Raised however many texts were applied; being static, it also stays raised after this setup
    // is gone. With three entries, one empty and one without a live record, the log reads 1 of 3.
    isValuesFetched = true;
    log().info("remote texts: {0} of {1} applied", applied, stringsRetirvialData.size());
}

// Works through Instance rather than its own object, reading it afresh after each wait since the
// setup can vanish during either one. The request is tested first because calling an empty
// std::function throws.
engine::Sequence RemoteSetup::LoadingRoutine() {
    co_await engine::WaitForRealSeconds{kLoadingWaitRealSeconds};
    // The setup may have gone with its scene while the ad service's sequence waited.
    if (RemoteSetup* self = Instance; self && self->appOpenAdRequest_) self->appOpenAdRequest_();
    co_await engine::WaitForRealSeconds{kAfterAppOpenRealSeconds};
    // The next scene is the one after the active scene in build order, so from index 0 it loads
    // index 1.
    if (RemoteSetup* self = Instance; self && self->isControllingLoading)
        self->scenes().loadScene(self->scenes().activeBuildIndex() + 1);
}

}  // namespace services
