#include "services/ads/OfflineAdDealer.h"

#include "engine/core/assets.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/http_call.h"
#include "services/ads/AdsDataManager.h"
#include "services/remote/RemoteSetup.h"

namespace services {

void OfflineAdDealer::describe(engine::TypeBuilder<OfflineAdDealer>& type) {
    using D = OfflineAdDealer;
    type.field("accumulatedFrequency", &D::accumulatedFrequency)
        .field("corssPrmotionFrequencyOnFail", &D::corssPrmotionFrequencyOnFail)
        .field("cross_Promotion_Data", &D::cross_Promotion_Data);
}

// Seeded from the system, as the platform's default generator is: every run draws afresh.
OfflineAdDealer::OfflineAdDealer() : random_(std::random_device{}()) {}

OfflineAdDealer::~OfflineAdDealer() {
    // Also when the engine ends, which tears the scene down without callbacks.
    if (Instance == this) Instance = nullptr;
}

void OfflineAdDealer::awake() {
    if (Instance && Instance != this) {
        world().destroy(object());
        return;
    }
    Instance = this;
    world().markSurvivesLoads(object());
}

void OfflineAdDealer::start() {
    if (Instance == this) startSequence(startUp(), "startUp");
}

engine::Sequence OfflineAdDealer::startUp() {
    co_await engine::WaitUntil{[] { return RemoteSetup::isValuesFetched; }};
    // By index: the catalogue is only read between the awaits, never held across one.
    for (size_t g = 0; g < cross_Promotion_Data.size(); ++g)
        for (size_t p = 0;
             g < cross_Promotion_Data.size() && p < cross_Promotion_Data[g].GameAdsData.size(); ++p)
            co_await downloadPicture(g, p);
    computeWeights();
    picturesDone = true;
    log().info("cross-promotion: {0} games, total weight {1}", cross_Promotion_Data.size(),
               accumulatedFrequency);
}

OfflineAdsData* OfflineAdDealer::picture(size_t game, size_t picture) {
    if (game >= cross_Promotion_Data.size()) return nullptr;
    auto& pictures = cross_Promotion_Data[game].GameAdsData;
    return picture < pictures.size() ? &pictures[picture] : nullptr;
}

engine::Sequence OfflineAdDealer::downloadPicture(size_t game, size_t index) {
    const double giveUpAt = time().realtimeSinceStartup + kAddressWaitRealSeconds;
    // A named awaiter: g++ 12 destroys a temporary one twice when it does not suspend, which
    // frees a condition too large for std::function's inline buffer twice.
    engine::WaitUntil addressOrTimeout{[this, game, index, giveUpAt] {
        const OfflineAdsData* p = picture(game, index);
        return !p || !p->downloadingAddress.empty() || time().realtimeSinceStartup >= giveUpAt;
    }};
    co_await addressOrTimeout;
    OfflineAdsData* p = picture(game, index);
    if (!p) co_return;
    if (p->downloadingAddress.empty()) {
        log().warning("cross-promotion picture {0} of game {1} has no address after {2} s: skipped",
                      index, game, kAddressWaitRealSeconds);
        co_return;
    }
    const std::string address = p->downloadingAddress;
    engine::HttpRequest request;
    request.url = address;
    request.bodyKind = engine::HttpBodyKind::Bytes;
    engine::HttpCall call = engine().http().start(std::move(request));
    co_await call.finished();

    p = picture(game, index);
    if (!p) co_return;
    const engine::HttpResponse& response = call.response();
    if (!response.ok()) {
        log().warning("cross-promotion picture {0}: {1}", address, response.error);
        p->adLoaded = false;
        co_return;
    }
    // A picture that is not one, or is too large to hold, is a failed download too: showing a
    // broken picture, or decoding a bomb, helps nobody.
    engine::Texture decoded("");
    std::string error;
    if (!engine::decodeImage(response.bytes(), decoded, error, kPictureBounds)) {
        log().warning("cross-promotion picture {0}: {1}", address, error);
        p->adLoaded = false;
        co_return;
    }
    engine::Texture& texture =
        engine().assets().createTexture("crossPromotion:" + address, decoded.width, decoded.height);
    texture.rgba = std::move(decoded.rgba);
    p->adTexture = &texture;
    p->adLoaded = true;
    log().info("cross-promotion picture {0}: {1}x{2}", address, texture.width, texture.height);
    if (p->adType == Cross_Promo_Ad_Type::InterAd) {
        if (AdsDataManager* ads = AdsDataManager::Instance)
            ads->if_Any_Cross_Promo_Inter_Loaded = true;
        else
            log().warning("cross-promotion: interstitial picture ready, but no ad settings record");
    }
}

void OfflineAdDealer::computeWeights() {
    accumulatedFrequency = 0.0f;
    for (Game_Cross_Promotion_Data& game : cross_Promotion_Data) {
        accumulatedFrequency += game.promotionFrequency;
        game.accumulatedChance = accumulatedFrequency;
    }
}

int32_t OfflineAdDealer::indexForDraw(double r) const {
    for (size_t i = 0; i < cross_Promotion_Data.size(); ++i)
        if (cross_Promotion_Data[i].accumulatedChance >= r) return static_cast<int32_t>(i);
    return 0;
}

int32_t OfflineAdDealer::GetRandomAd() {
    return indexForDraw(unit_(random_) * accumulatedFrequency);
}

}  // namespace services
