// sdl_audio_device — the SDL2 audio output that plays the engine's voices.
//
// Opens the default device (44.1 kHz, stereo, float) and mixes on SDL's audio thread with an
// AudioMixer. With no sound card the open fails: the game then runs silent and says so once.
// Depends on: SDL2 audio, audio_mixer, engine/audio.
#pragma once

#include <SDL.h>

#include <memory>

#include "engine/backend/audio_mixer.h"

namespace engine {

class AudioSystem;
class Log;

class SdlAudioDevice {
public:
    SdlAudioDevice() = default;
    ~SdlAudioDevice() { close(); }
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    // True when a device is playing; false (logged) when there is none.
    bool open(AudioSystem& audio, Log& log);
    void close();
    bool isOpen() const { return device_ != 0; }

private:
    static void callback(void* self, Uint8* stream, int bytes);

    AudioSystem* audio_ = nullptr;       // voices to mix, not owned
    std::unique_ptr<AudioMixer> mixer_;  // used on the audio thread only
    SDL_AudioDeviceID device_ = 0;       // 0 when closed
    bool subsystem_ = false;             // we initialised SDL's audio subsystem
};

}  // namespace engine
