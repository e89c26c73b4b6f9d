// truck_selection — pages through the four cars and records the chosen one in "player".
//
// The first car is always free. The other three show the unlock panel `AdPan` instead of the
// select control while their unlock flag ("SUV", "Prado", "RangeRover") reads 0.
// `OfferUnlockVideo` is the panel button's click; the button's RewardedButton shows the rewarded
// video, whose reward (`UnlockShownCar`) stores 1 under the shown car's flag.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"
#include "engine/ui/ui_widgets.h"

namespace game {

class TruckSelection : public engine::Behaviour {
public:
    void start() override;

    void left();
    void Right();
    void BusSelect();
    // Our addition, bound to the unlock panel's button. The rewarded-video offer fills it in
    // later; until then it must not set any unlock flag.
    void OfferUnlockVideo();
    // The reward of the unlock button's rewarded video: the shown car is unlocked for good
    // and can be chosen at once.
    void UnlockShownCar();
    // The reward of the shop's "All cars" ladder: every car is unlocked for good.
    void UnlockAllCars();

    static constexpr const char* kWatchText = "Watch Video To Unloack";  // unlock panel label

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(engine::TypeBuilder<TruckSelection>& type);

    engine::SceneObject* Jeep = nullptr;        // car 0, always available
    engine::SceneObject* SUV = nullptr;         // car 1
    engine::SceneObject* Prado = nullptr;       // car 2
    engine::SceneObject* RangeRover = nullptr;  // car 3
    engine::AudioSource* button = nullptr;      // click sound
    engine::Button* leftbtn = nullptr;          // pages toward RangeRover
    engine::Button* rightbtn = nullptr;         // pages toward Jeep
    engine::SceneObject* SelectBtn = nullptr;   // the select control
    engine::SceneObject* AdPan = nullptr;       // panel offering a video to unlock the car
    engine::Text* Watchtext = nullptr;          // label on that panel

private:
    void pageStart();
    void showCar(engine::SceneObject* car);
    void showLockFor(const char* unlockKey);
};

}  // namespace game
