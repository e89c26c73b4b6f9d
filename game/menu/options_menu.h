// options_menu — the options page of the main menu and of the pause menu.
//
// The two sliders set the music and sound volumes (stored at once and heard at once), the
// window-mode button switches between a window and full screen, and the page lists the
// controls for keyboard, gamepad and touch (static text in the scene). The sound switch of
// the start page still silences everything; the volumes apply while sound is on.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

namespace game {

class OptionsMenu : public engine::Behaviour {
public:
    void onEnable() override;

    void MusicVolumeChanged();  // the music slider moved
    void SoundVolumeChanged();  // the sound slider moved
    void WindowMode();          // window ↔ full screen

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(engine::TypeBuilder<OptionsMenu>& type);

    engine::Slider* MusicSlider = nullptr;    // 0 to 1
    engine::Slider* SoundSlider = nullptr;    // 0 to 1
    engine::Text* WindowModeLabel = nullptr;  // names the current mode

private:
    void showWindowMode();
    bool showing_ = false;  // sliders being set from the store, not by the player
};

}  // namespace game
