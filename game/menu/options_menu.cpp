/*
 * Binds two volume sliders and a window-mode button to the settings store. Opening the page copies
 * the stored volumes into the sliders; a player's change goes the other way, into the store, and
 * applyPlayerOptions then puts it into effect. That call gets only the engine, so the setting has
 * to be written first. The showing_ flag keeps the two directions apart.
 */
#include "game/menu/options_menu.h"

#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "engine/ui/ui_widgets.h"
#include "game/state/player_options.h"
#include "game/state/settings_keys.h"

namespace game {

namespace {
constexpr const char* kFullScreenText = "Display: Full screen";
constexpr const char* kWindowText = "Display: Window";
}  // namespace

void OptionsMenu::onEnable() {
    // Moving the sliders to the stored values raises their change events; those must not
    // write the values back as if the player had moved them.
    showing_ = true;
    if (MusicSlider) MusicSlider->setValue(storedVolume(settings(), keys::kMusicVolume));
    if (SoundSlider) SoundSlider->setValue(storedVolume(settings(), keys::kSoundVolume));
    showing_ = false;
    showWindowMode();
}

void OptionsMenu::MusicVolumeChanged() {
    if (showing_ || !MusicSlider) return;
    settings().setFloat(keys::kMusicVolume, MusicSlider->value);
    applyPlayerOptions(engine());
}

void OptionsMenu::SoundVolumeChanged() {
    if (showing_ || !SoundSlider) return;
    settings().setFloat(keys::kSoundVolume, SoundSlider->value);
    applyPlayerOptions(engine());
}

void OptionsMenu::WindowMode() {
    // The toggle starts from the mode the app is in, not from the stored key, so it flips what the
    // player sees: full screen stores 0, a window stores 1.
    settings().setInt(keys::kFullScreen, engine().app().fullscreen() ? 0 : 1);
    applyPlayerOptions(engine());
    // Read back from the app after applying, so the label names the mode in force.
    showWindowMode();
}

void OptionsMenu::showWindowMode() {
    if (WindowModeLabel)
        WindowModeLabel->text = engine().app().fullscreen() ? kFullScreenText : kWindowText;
}

void OptionsMenu::describe(engine::TypeBuilder<OptionsMenu>& type) {
    type.field("MusicSlider", &OptionsMenu::MusicSlider)
        .field("SoundSlider", &OptionsMenu::SoundSlider)
        .field("WindowModeLabel", &OptionsMenu::WindowModeLabel)
        .op("MusicVolumeChanged", &OptionsMenu::MusicVolumeChanged)
        .op("SoundVolumeChanged", &OptionsMenu::SoundVolumeChanged)
        .op("WindowMode", &OptionsMenu::WindowMode);
}

}  // namespace game
