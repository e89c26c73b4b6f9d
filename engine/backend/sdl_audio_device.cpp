/*
 * Connects the engine's voices to the default sound output. open starts SDL audio, opens a paused
 * device and builds the mixer for the format obtained; from then on SDL's audio thread pulls sound
 * through callback. That thread reads mixer_ and audio_ with no lock here, so both are set before
 * the device is unpaused and cleared only after it is closed.
 */
#include "engine/backend/sdl_audio_device.h"

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"

namespace engine {

bool SdlAudioDevice::open(AudioSystem& audio, Log& log) {
    if (device_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.warning("no sound: the audio system did not start ({0}); playing silent",
                    SDL_GetError());
        return false;
    }
    subsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioDevice::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    audio_ = &audio;
    // Only the frequency may differ from the request; SDL converts the rest, so callback can count
    // on float samples.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!device_) {
        log.warning("no sound: no audio device could be opened ({0}); playing silent",
                    SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
        audio_ = nullptr;
        return false;
    }
    mixer_ = std::make_unique<AudioMixer>(have.freq, have.channels);
    audio.setOutputOpen(true);
    SDL_PauseAudioDevice(device_, 0);
    log.info("sound: {0} Hz, {1} channels on '{2}'", have.freq, static_cast<int>(have.channels),
             SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?");
    return true;
}

void SdlAudioDevice::close() {
    if (device_) {
        SDL_CloseAudioDevice(device_);  // waits for the callback to finish
        device_ = 0;
        if (audio_) audio_->setOutputOpen(false);
    }
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
    mixer_.reset();
    audio_ = nullptr;
}

void SdlAudioDevice::callback(void* self, Uint8* stream, int bytes) {
    auto* device = static_cast<SdlAudioDevice*>(self);
    // A frame is one sample per channel: 8192 stereo bytes are 2048 floats, hence 1024 frames.
    const int frames = bytes / static_cast<int>(sizeof(float)) / device->mixer_->outputChannels();
    device->mixer_->mix(*device->audio_, reinterpret_cast<float*>(stream), frames);
}

}  // namespace engine
