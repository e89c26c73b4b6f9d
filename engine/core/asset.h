// asset — shared, named data that fields refer to: audio clips, textures, materials.
//
// Assets live in the engine's asset library for the whole run; scenes refer to them by name.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Asset {
public:
    explicit Asset(std::string name) : name_(std::move(name)) {}
    virtual ~Asset() = default;
    const std::string& name() const { return name_; }

private:
    std::string name_;  // library key, e.g. "sounds/click.wav" or a material name
};

// A sound: 16-bit PCM samples when the file could be read, else only a nominal length.
class AudioClip : public Asset {
public:
    using Asset::Asset;
    float lengthSeconds = 1.0f;    // playing time at pitch 1
    int sampleRate = 44100;        // samples per second per channel
    int channels = 1;              // 1 mono, 2 stereo
    std::vector<int16_t> samples;  // interleaved; empty when the file was not found
};

class Texture : public Asset {
public:
    using Asset::Asset;
    int width = 0;              // pixels
    int height = 0;             // pixels
    std::vector<uint8_t> rgba;  // width × height × 4, top row first
    uint64_t version = 1;       // bumped when the pixels change, so renderers re-upload
};

class Material : public Asset {
public:
    using Asset::Asset;
    Vec4 color{1.0f};                           // base colour, alpha < 1 draws translucent
    Texture* mainTexture = nullptr;             // optional
    Vec2 mainTextureOffset{0.0f};               // scrolled by the water
    Vec2 mainTextureScale{1.0f};                // tiling
    bool unlit = false;                         // sky, effects and zone volumes ignore the sun
    Vec4 skyHorizon{0.75f, 0.85f, 1.0f, 1.0f};  // sky materials: colour at the horizon
    Vec4 skyZenith{0.3f, 0.5f, 0.9f, 1.0f};     // sky materials: colour overhead
};

}  // namespace engine
