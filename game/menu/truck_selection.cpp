// truck_selection — the car pager, its lock display and the car choice.
#include "game/menu/truck_selection.h"

#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "game/object_switch.h"
#include "game/state/settings_keys.h"
#include "game/state/sound.h"

namespace game {

namespace {
// Pages through four car models in the order Jeep, SUV, Prado, RangeRover, with no index member:
// the active model itself says which car is current. Each step of left or Right finds that model,
// sets the two arrows, shows the lock state, swaps the model and stores the new position, 0 to 3,
// under kBuyCar. BusSelect copies the position to kPlayer only when the player confirms. The
// unlock operations write the per-car flags that showLockFor reads.
void setInteractable(engine::Button* b, bool on) {
    if (b) b->interactable = on;
}
}  // namespace

// Resets the pager to the Jeep at each start, whatever was shown last. The other three models are
// not switched here, so the scene data must have them off for the first page to show one car.
void TruckSelection::start() {
    settings().setInt(keys::kBuyCar, 0);
    setInteractable(rightbtn, false);
    setInteractable(leftbtn, true);
    setActive(Jeep, true);
    setActive(AdPan, false);
    setActive(SelectBtn, true);
}

void TruckSelection::showCar(engine::SceneObject* car) {
    showOnly({Jeep, SUV, Prado, RangeRover}, car);
}

// Flag 0 shows the unlock panel and hides the select control, flag 1 does the reverse, and other
// values leave both as they are. It works from the key alone, so it may run before showCar.
void TruckSelection::showLockFor(const char* unlockKey) {
    const int flag = settings().getInt(unlockKey);
    if (flag == 0) {
        setActive(AdPan, true);
        setActive(SelectBtn, false);
    } else if (flag == 1) {
        setActive(AdPan, false);
        setActive(SelectBtn, true);
    }
}

// Runs before the car is looked up, so a press that matches no branch still refreshes the label
// and clicks.
void TruckSelection::pageStart() {
    if (Watchtext) Watchtext->text = kWatchText;
    playIfSoundOn(settings(), button);
}

// With Prado showing, the third branch disables leftbtn, shows RangeRover and stores 3. From
// RangeRover no branch matches, so the position stays at the last car.
void TruckSelection::left() {
    pageStart();
    if (activeInScene(Jeep)) {
        setInteractable(leftbtn, true);
        setInteractable(rightbtn, true);
        showLockFor(keys::kSuv);
        showCar(SUV);
        settings().setInt(keys::kBuyCar, 1);
    } else if (activeInScene(SUV)) {
        setInteractable(leftbtn, true);
        setInteractable(rightbtn, true);
        showLockFor(keys::kPrado);
        showCar(Prado);
        settings().setInt(keys::kBuyCar, 2);
    } else if (activeInScene(Prado)) {
        setInteractable(leftbtn, false);
        setInteractable(rightbtn, true);
        showLockFor(keys::kRangeRover);
        showCar(RangeRover);
        settings().setInt(keys::kBuyCar, 3);
    }
}

void TruckSelection::Right() {
    pageStart();
    if (activeInScene(SUV)) {
        setInteractable(rightbtn, false);
        setInteractable(leftbtn, true);
        // The Jeep has no unlock flag, so the select control is restored directly instead of
        // through showLockFor.
        setActive(AdPan, false);
        setActive(SelectBtn, true);
        showCar(Jeep);
        settings().setInt(keys::kBuyCar, 0);
    } else if (activeInScene(Prado)) {
        setInteractable(leftbtn, true);
        setInteractable(rightbtn, true);
        showLockFor(keys::kSuv);
        showCar(SUV);
        settings().setInt(keys::kBuyCar, 1);
    } else if (activeInScene(RangeRover)) {
        setInteractable(leftbtn, true);
        setInteractable(rightbtn, true);
        showLockFor(keys::kPrado);
        showCar(Prado);
        settings().setInt(keys::kBuyCar, 2);
    }
}

// Reads no unlock flag; a locked car is kept from being chosen by showLockFor hiding SelectBtn. If
// no model is active, the earlier choice in kPlayer stands.
void TruckSelection::BusSelect() {
    if (activeInScene(Jeep)) settings().setInt(keys::kPlayer, 0);
    if (activeInScene(SUV)) settings().setInt(keys::kPlayer, 1);
    if (activeInScene(Prado)) settings().setInt(keys::kPlayer, 2);
    if (activeInScene(RangeRover)) settings().setInt(keys::kPlayer, 3);
}

void TruckSelection::OfferUnlockVideo() {
    // The button's RewardedButton shows the video; here only the click.
    playIfSoundOn(settings(), button);
}

void TruckSelection::UnlockShownCar() {
    const char* key = activeInScene(SUV)          ? keys::kSuv
                      : activeInScene(Prado)      ? keys::kPrado
                      : activeInScene(RangeRover) ? keys::kRangeRover
                                                  : nullptr;
    // The key is also null when no model is active in the scene, and then nothing is stored.
    if (!key) return;  // the Jeep is never locked
    settings().setInt(key, 1);
    // Must follow the store, since it reads the flag back: for a shown Prado it now finds 1, hides
    // AdPan and shows SelectBtn.
    showLockFor(key);
    log().info("unlock video: {0} unlocked", key);
}

// The flags are stored whether or not a car is showing; without an active locked car the panel is
// left alone, and the next left or Right picks up the new flags.
void TruckSelection::UnlockAllCars() {
    for (const char* key : {keys::kSuv, keys::kPrado, keys::kRangeRover})
        settings().setInt(key, 1);
    // The car on the turntable, if a locked one, can be chosen at once.
    if (activeInScene(SUV) || activeInScene(Prado) || activeInScene(RangeRover)) {
        setActive(AdPan, false);
        setActive(SelectBtn, true);
    }
    log().info("all cars unlocked");
}

void TruckSelection::describe(engine::TypeBuilder<TruckSelection>& type) {
    type.field("Jeep", &TruckSelection::Jeep)
        .field("SUV", &TruckSelection::SUV)
        .field("Prado", &TruckSelection::Prado)
        .field("RangeRover", &TruckSelection::RangeRover)
        .field("button", &TruckSelection::button)
        .field("leftbtn", &TruckSelection::leftbtn)
        .field("rightbtn", &TruckSelection::rightbtn)
        .field("SelectBtn", &TruckSelection::SelectBtn)
        .field("AdPan", &TruckSelection::AdPan)
        .field("Watchtext", &TruckSelection::Watchtext)
        .op("left", &TruckSelection::left)
        .op("Right", &TruckSelection::Right)
        .op("BusSelect", &TruckSelection::BusSelect)
        .op("OfferUnlockVideo", &TruckSelection::OfferUnlockVideo)
        .op("UnlockShownCar", &TruckSelection::UnlockShownCar)
        .op("UnlockAllCars", &TruckSelection::UnlockAllCars);
}

}  // namespace game
