/*
 * Puts a screen's configured banners on display when its object is enabled, disabled or clicked.
 * Each run first hides the banners already up, then takes the entries in order: it works out the
 * anchor points, positions the network's view, and shows that view with its background panel. The
 * four kinds share one routine, which reads their differences from a table of member pointers into
 * AdsStarter and AdsDataManager. The anchor points pass between steps through the `vectors`
 * member, so Anchors must run before a banner is shown. An entry that fails is logged and the next
 * one still runs.
 */
#include "services/ads/BannerTransformer.h"

#include <cmath>
#include <memory>
#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "engine/platform/settings_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_widgets.h"
#include "sdk/ads/banner_view.h"
#include "services/ads/AdsController.h"
#include "services/ads/AdsDataManager.h"
#include "services/ads/AdsStarter.h"

namespace services {

// Holds pointers to members, not to objects, so the tables can be constants and each use reads the
// live service and record. A view replaced by a newer request is therefore picked up without any
// change here.
struct BannerTransformer::Kind {
    const char* name;                                         // in log lines
    bool AdsDataManager::*onOff;                              // the format is switched on
    std::shared_ptr<sdk::ads::BannerView> AdsStarter::*view;  // the network's banner view
    engine::SceneObject* AdsStarter::*background;             // the panel under it
    bool AdsDataManager::*showing;                            // set once it is shown
};

namespace {

using Kind = BannerTransformer::Kind;

const Kind kSmall{"small", &AdsDataManager::SmallBannerAdsOnOff, &AdsStarter::smallBanner,
                  &AdsStarter::BG_For_Small_Banner, &AdsDataManager::SmallBannerShowing};
const Kind kMedium{"medium", &AdsDataManager::MediumBannerAdsOnOff, &AdsStarter::mediumBanner,
                   &AdsStarter::BG_For_Medium_Banner, &AdsDataManager::MediumBannerShwoing};
const Kind kLarge{"large", &AdsDataManager::LargeBannerAdsOnOff, &AdsStarter::largeBanner,
                  &AdsStarter::BG_For_Large_Banner, &AdsDataManager::LargeBannerShowing};
const Kind kAdaptive{"adaptive", &AdsDataManager::AdaptiveBannerAdsOnOff,
                     &AdsStarter::adaptiveBanner, &AdsStarter::BG_For_Adaptive_Banner,
                     &AdsDataManager::AdaptiveBannerShowing};

// The kind may come from scene data as a plain number, so a value outside the enumeration is
// possible. It throws, and ShowBannerAds logs it and skips that entry.
const Kind& kindOf(TargetBanner target) {
    switch (target) {
        case TargetBanner::smallBanner:
            return kSmall;
        case TargetBanner::mediumBanner:
            return kMedium;
        case TargetBanner::largeBanner:
            return kLarge;
        case TargetBanner::adaptiveBanner:
            return kAdaptive;
    }
    throw std::runtime_error("unknown banner kind " + std::to_string(static_cast<int32_t>(target)));
}

// Banner positions, in the network's order, and the anchor point each uses.
constexpr int kTop = 0, kBottom = 1, kTopLeft = 2, kTopRight = 3, kBottomLeft = 4, kBottomRight = 5,
              kCentre = 6;
// Indexed directly by the position number, so the order must match the constants above. Points are
// fractions of the parent, with (0, 0) at the bottom left: position 3, top right, gives (1, 1).
const engine::Vec2 kAnchorPoints[] = {{0.5f, 1.0f}, {0.5f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f},
                                      {0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.5f}};

// Turns a missing instance into an exception, so that callers can work with a reference;
// ShowBannerAds catches it and writes it to the log.
template <typename T>
T& live(T* instance, const char* what) {
    if (!instance) throw std::runtime_error(std::string("no live ") + what);
    return *instance;
}

// Moves `rect` so that its pivot sits on the screen point `p` (pixels, bottom left), which is
// what a world position means for a rectangle on an overlay canvas.
void placePivotAt(engine::RectTransform& rect, engine::Vec2 p) {
    // Worked example: a rectangle at (100, 0), 200 by 50, with pivot (0.5, 0) has its pivot at
    // pixel (200, 0). To reach (300, 40) on a canvas of scale 2 it moves by (100, 40) pixels,
    // which is (50, 20) canvas units.
    const engine::Rect now = rect.screenRect();
    const engine::Vec2 pivotNow = now.min + rect.pivot * now.size;
    const engine::Canvas* canvas = rect.canvas();
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    // Adds the difference to the current offset, so the result does not depend on where the
    // rectangle started. anchoredPosition is in canvas units, hence the division.
    rect.anchoredPosition += (p - pivotNow) / scale;
}

}  // namespace

void BannerData::describe(engine::TypeBuilder<BannerData>& type) {
    type.field("targetBanner", &BannerData::targetBanner)
        .field("customAdPosition", &BannerData::customAdPosition)
        .field("position", &BannerData::position)
        .field("adPosition", &BannerData::adPosition);
}

void BannerTransformer::describe(engine::TypeBuilder<BannerTransformer>& type) {
    type.field("showStatus", &BannerTransformer::showStatus)
        .field("bannerData", &BannerTransformer::bannerData)
        .op("ShowBannerAds", &BannerTransformer::ShowBannerAds);
}

void BannerTransformer::onEnable() {
    if (showStatus == ShowStatus::OnEnable) {
        ShowBannerAds();
    } else if (showStatus == ShowStatus::OnClick) {
        engine::Button* button = object().getComponent<engine::Button>();
        // An object without a button is given one, so OnClick needs no button set up in the scene.
        if (!button) button = &object().addComponent<engine::Button>();
        button->addListener([this] { ShowBannerAds(); });
    }
}

void BannerTransformer::onDisable() {
    if (showStatus == ShowStatus::OnDisable) ShowBannerAds();
}

void BannerTransformer::ShowBannerAds() {
    // With ads turned off in the settings, or before the network is ready, the call ends before
    // the hiding step, so what is on screen stays as it is.
    if (settings().getInt(AdsController::kAdsKey) != 0 || !AdsDataManager::isAdsInit) return;
    try {
        // If hiding fails, nothing new is shown, as the new banners could land on top of the old
        // ones.
        live(AdsController::Instance, "AdsController").HideAllBanners();
    } catch (const std::exception& e) {
        log().exception(std::string("ShowBannerAds: ") + e.what(), &object());
        return;
    }
    for (size_t i = 0; i < bannerData.size(); ++i) {
        const BannerData& entry = bannerData[i];
        const int number = static_cast<int>(i);
        // Each entry has its own try block, so one bad entry does not cost the screen its other
        // banners. Two entries of the same kind share one view, so the later one decides the final
        // place.
        try {
            // Must come before the Show call below, which reads the points this leaves in
            // `vectors`.
            Anchors(entry.adPosition);
            AdsStarter& service = live(AdsStarter::Instance, "AdsStarter");
            // A kind with no view yet has nothing to position; showKind then turns its background
            // off. kindOf also throws here for an unknown kind, so the switch below needs no
            // default case.
            if (const auto& view = service.*kindOf(entry.targetBanner).view) {
                // Custom coordinates are cut towards zero to whole numbers: 12.9 becomes 12 and
                // -3.7 becomes -3.
                if (entry.customAdPosition)
                    view->SetPosition(static_cast<int>(std::trunc(entry.position.x)),
                                      static_cast<int>(std::trunc(entry.position.y)));
                else
                    view->SetPosition(static_cast<sdk::ads::AdPosition>(entry.adPosition));
            }
            switch (entry.targetBanner) {
                case TargetBanner::smallBanner:
                    ShowSmallBanner(number);
                    break;
                case TargetBanner::mediumBanner:
                    ShowMediumBanner(number);
                    break;
                case TargetBanner::adaptiveBanner:
                    ShowAdaptiveBanner(number);
                    break;
                case TargetBanner::largeBanner: {
                    // adPosition decides this even when customAdPosition is set, so a large banner
                    // with custom coordinates and adPosition 6 stays hidden. A number outside 0 to
                    // 6 throws.
                    const int p = entry.adPosition;
                    // A large banner in the middle of the screen would cover the screen
                    // itself: it is placed but not shown.
                    if (p == kTop || p == kTopLeft || p == kTopRight)
                        ShowLargeBanner(true, number);
                    else if (p == kBottom || p == kBottomLeft || p == kBottomRight)
                        ShowLargeBanner(false, number);
                    else if (p != kCentre)
                        throw std::runtime_error("no anchor for banner position " +
                                                 std::to_string(p));
                    break;
                }
            }
        } catch (const std::exception& e) {
            log().exception(fmt::format("banner entry {0}: {1}", number, e.what()), &object());
        }
    }
}

// Leaves three copies of one point, used as anchorMin, anchorMax and pivot in that order. Clearing
// first keeps the previous entry's points from being reused: a number out of range leaves the list
// empty, and showKind refuses to go on.
void BannerTransformer::Anchors(int position) {
    vectors.clear();
    if (position < 0 || position >= static_cast<int>(std::size(kAnchorPoints))) return;
    for (int i = 0; i < 3; ++i)
        vectors.push_back(kAnchorPoints[position]);
}

// The null label anchor tells showKind to leave any text in the background where it is; only the
// large banner moves its label.
void BannerTransformer::ShowSmallBanner(int bannerNumber) {
    showKind(kSmall, bannerNumber, nullptr);
}

void BannerTransformer::ShowMediumBanner(int bannerNumber) {
    showKind(kMedium, bannerNumber, nullptr);
}

void BannerTransformer::ShowAdaptiveBanner(int bannerNumber) {
    showKind(kAdaptive, bannerNumber, nullptr);
}

void BannerTransformer::ShowLargeBanner(bool top, int bannerNumber) {
    // The label sits at the edge of the background that faces the middle of the screen.
    const engine::Vec2 labelAnchor = top ? engine::Vec2{0.5f, 0.0f} : engine::Vec2{0.5f, 1.0f};
    showKind(kLarge, bannerNumber, &labelAnchor);
}

// A kind that is switched off is left untouched. The checks that throw all come before the panel
// is activated and the view shown, so a failed call does not put up one without the other.
void BannerTransformer::showKind(const Kind& kind, int bannerNumber,
                                 const engine::Vec2* labelAnchor) {
    AdsDataManager& data = live(AdsDataManager::Instance, "AdsDataManager");
    AdsStarter& service = live(AdsStarter::Instance, "AdsStarter");
    if (!(data.*kind.onOff)) return;
    engine::SceneObject* background = service.*kind.background;
    const auto& view = service.*kind.view;
    // Without a view the panel would be an empty frame, so it is hidden. A missing panel is
    // tolerated here, but not once there is an ad to show.
    if (!view) {
        if (background) background->setActive(false);
        return;
    }
    if (!background)
        throw std::runtime_error(std::string("no background for the ") + kind.name + " banner");
    auto* rect = background->getComponent<engine::RectTransform>();
    if (!rect) throw std::runtime_error(std::string(kind.name) + " background has no rectangle");
    if (vectors.size() < 3)
        throw std::runtime_error(std::string("no anchor point for the ") + kind.name + " banner");
    // Using one point for both anchors and the pivot ties matching spots together: for position 1,
    // (0.5, 0), the panel's bottom centre is tied to its parent's bottom centre.
    rect->anchorMin = vectors[0];
    rect->anchorMax = vectors[1];
    rect->pivot = vectors[2];
    // The label is optional: a background without text, or whose text has no rectangle, is still
    // shown.
    if (labelAnchor)
        if (auto* label = background->getComponentInChildren<engine::Text>(true))
            if (auto* labelRect = label->object().getComponent<engine::RectTransform>()) {
                labelRect->anchorMin = *labelAnchor;
                labelRect->anchorMax = *labelAnchor;
                labelRect->pivot = *labelAnchor;
            }
    const BannerData& entry = bannerData.at(static_cast<size_t>(bannerNumber));
    // Comes after the pivot has been set, because placePivotAt measures from the current pivot;
    // done earlier, it would line up the old one.
    if (entry.customAdPosition) {
        background->setPosition({entry.position.x, entry.position.y, 0.0f});
        placePivotAt(*rect, entry.position);
    }
    background->setActive(true);  // this build has no editor to leave it off in
    view->Show();
    // Written last, so an exception on the way leaves the record's flag as it was.
    data.*kind.showing = true;
}

}  // namespace services
