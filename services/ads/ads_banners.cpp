// AdsStarter — the four banner kinds: one procedure, a table of what differs.
#include "engine/core/engine.h"
#include "sdk/ads/ad_network.h"
#include "sdk/ads/banner_view.h"
#include "services/ads/AdsDataManager.h"
#include "services/ads/AdsStarter.h"

namespace services {

// One row of the banner table. Pointers to members name the AdsStarter field and the
// AdsDataManager settings of a kind, so requestBanner needs no branch per kind; a new kind needs
// its own members and a row.
struct AdsStarter::BannerKind {
    const char* label;                                        // in every log line
    const char* paidDescription;                              // the paid-event line
    std::shared_ptr<sdk::ads::BannerView> AdsStarter::*view;  // where the view is kept
    std::string AdsDataManager::*productionUnit;
    bool AdsDataManager::*loadedFlag;
    sdk::ads::AdSize size;  // adaptive: the width is the screen's, filled in on request
};

namespace {

using sdk::ads::AdSize;

// Declared ahead of its definition because the request methods use the table, which stands at the
// end.
const AdsStarter::BannerKind* bannerKinds();

}  // namespace

// Shared by the banners and the full-screen formats; the description is what tells their log lines
// apart.
void AdsStarter::logPaid(const char* description, const sdk::ads::AdValue& value) {
    log().info("{0} (currency: {1}, value: {2}", description, value.currencyCode, value.value);
}

// Replaces the view of one kind: destroys the old one, creates a new one, attaches the handlers,
// then loads it hidden. The order matters, because handlers attached after LoadAd could miss an
// early result.
void AdsStarter::requestBanner(const BannerKind& kind) {
    log().info("Requesting {0}.", kind.label);
    // A reference to the member itself, so the assignment further down stores the new view in the
    // right field of AdsStarter.
    std::shared_ptr<sdk::ads::BannerView>& view = this->*kind.view;
    // Done before the checks, so the old banner goes away even when no data manager or network is
    // there to build a new one.
    if (view) view->Destroy();
    AdsDataManager* data = AdsDataManager::Instance;
    if (!data || !network_) return;
    sdk::ads::AdSize size = kind.size;
    // The table row holds width 0, so the real width is put in here: a screen 1080 wide requests
    // an adaptive banner of width 1080. The other kinds keep their fixed size.
    if (size.kind == AdSize::Kind::AnchoredAdaptive)
        size = AdSize::AnchoredAdaptive(static_cast<int>(input().screenSize().x));
    view = sdk::ads::BannerView::Create(
        *network_, unitFor(data->nemboBannerTestId, data->*kind.productionUnit), size,
        sdk::ads::AdPosition::Top);
    // The handlers outlive this call, so they capture their own copy of the label.
    const std::string label = kind.label;
    view->OnBannerAdLoaded = whileAlive([this, label, flag = kind.loadedFlag] {
        log().info("{0} loaded.", label);
        onMain([this, flag] {
            OnAdLoadedEvent.raise(world());
            // Instance is looked up again rather than captured, because the data manager may be
            // gone by the time the ad has loaded.
            if (AdsDataManager::Instance) AdsDataManager::Instance->*flag = true;
        });
    });
    view->OnBannerAdLoadFailed = whileAlive([this, label](const sdk::ads::AdError& error) {
        log().info("{0} failed to load with error: {1}", label, error.message);
        onMain([this] { OnAdFailedToLoadEvent.raise(world()); });
    });
    view->OnAdFullScreenContentOpened = whileAlive([this, label] {
        log().info("{0} opening.", label);
        onMain([this] { OnAdOpeningEvent.raise(world()); });
    });
    view->OnAdFullScreenContentClosed = whileAlive([this, label] {
        log().info("{0} closed.", label);
        onMain([this] { OnAdClosedEvent.raise(world()); });
    });
    view->OnAdPaid = whileAlive(
        [this, paid = kind.paidDescription](const sdk::ads::AdValue& v) { logPaid(paid, v); });
    view->LoadAd(CreateAdRequest());
    // Keeps a banner that finishes loading from appearing by itself; showing it is a separate
    // step.
    view->Hide();
}

// The index is the row's position in the table, so this and the three methods below depend on the
// row order: small, medium, large, adaptive.
void AdsStarter::RequestSmallBannerAd() {
    requestBanner(bannerKinds()[0]);
}
void AdsStarter::RequestMediumBannerAd() {
    requestBanner(bannerKinds()[1]);
}
void AdsStarter::RequestLargeBannerAd() {
    requestBanner(bannerKinds()[2]);
}
void AdsStarter::RequestAdaptiveBannerAd() {
    requestBanner(bannerKinds()[3]);
}

// Only the view is destroyed here; the member keeps its pointer until the next request replaces
// it.
void AdsStarter::DestroySmallBannerAd() {
    if (smallBanner) smallBanner->Destroy();
}
void AdsStarter::DestroyMediumBannerAd() {
    if (mediumBanner) mediumBanner->Destroy();
}
void AdsStarter::DestroyLargeBannerAd() {
    if (largeBanner) largeBanner->Destroy();
}
void AdsStarter::DestroyAdaptiveBannerAd() {
    if (adaptiveBanner) adaptiveBanner->Destroy();
}

namespace {

const AdsStarter::BannerKind* bannerKinds() {
    // Built on the first call and shared afterwards. Rows must stay in the order the request
    // methods index them, and the fields of a row must match BannerKind. Only the adaptive row has
    // its size completed at request time.
    static const AdsStarter::BannerKind kinds[] = {
        {"Small Banner ad", "Small Banner ad received a paid event.", &AdsStarter::smallBanner,
         &AdsDataManager::smallBannerID, &AdsDataManager::SmallBannerLoaded, AdSize::Banner()},
        {"Medium Banner ad", "Medium Banner ad received a paid event.", &AdsStarter::mediumBanner,
         &AdsDataManager::mediumBannerID, &AdsDataManager::MediumBannerLoaded,
         AdSize::Custom(320, 100)},
        {"Large Banner ad", "Banner ad received a paid event.", &AdsStarter::largeBanner,
         &AdsDataManager::largeBannerID, &AdsDataManager::LargeBannerLoaded,
         AdSize::MediumRectangle()},
        {"Adaptive Banner ad", "Banner ad received a paid event.", &AdsStarter::adaptiveBanner,
         &AdsDataManager::adaptiveBannerID, &AdsDataManager::AdaptiveBannerLoaded,
         AdSize::AnchoredAdaptive(0)},
    };
    return kinds;
}

}  // namespace

}  // namespace services
