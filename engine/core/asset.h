// asset — shared, named data that fields refer to: audio clips, textures, materials.
//
// Assets belong to the engine's asset library (assets.h); scenes refer to them by name. Each
// asset counts the AssetRef handles that point at it: while one exists the library keeps it,
// and once none does, `Assets::unloadUnused` may free it. A plain pointer or reference to an
// asset is only good for the call it was handed to.
// Depends on: engine/core/math.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/asset_ref.h"
#include "engine/core/math.h"

namespace engine {

class Asset {
public:
    explicit Asset(std::string name) : name_(std::move(name)) {}
    // A copy is another asset: it starts with no users. Assigning takes the content only, so
    // the handles of the assigned-to asset keep counting it.
    Asset(const Asset& other) : name_(other.name_) {}
    Asset& operator=(const Asset& other) {
        name_ = other.name_;
        return *this;
    }
    // An asset that still has handles would leave them dangling: a holder outlived it.
    virtual ~Asset() { assert(uses_ == 0 && "asset freed while AssetRef handles point at it"); }

    const std::string& name() const { return name_; }
    // AssetRef handles pointing at this asset now.
    int uses() const { return uses_; }
    // What the asset holds in memory, roughly, in bytes.
    virtual size_t byteSize() const { return sizeof(*this) + name_.capacity(); }

private:
    template <typename>
    friend class AssetRef;
    void retain() const { ++uses_; }
    void release() const { --uses_; }

    std::string name_;      // library key, e.g. "sounds/click.wav" or a material name
    mutable int uses_ = 0;  // live AssetRef handles; main thread only
};

// A sound: 16-bit PCM samples when the file could be read, else only a nominal length.
class AudioClip : public Asset {
public:
    using Asset::Asset;
    size_t byteSize() const override { return sizeof(*this) + samples.capacity() * 2; }

    float lengthSeconds = 1.0f;    // playing time at pitch 1
    int sampleRate = 44100;        // samples per second per channel
    int channels = 1;              // 1 mono, 2 stereo
    std::vector<int16_t> samples;  // interleaved; empty when the file was not found
};

class Texture : public Asset {
public:
    using Asset::Asset;
    size_t byteSize() const override { return sizeof(*this) + rgba.capacity(); }

    int width = 0;              // pixels
    int height = 0;             // pixels
    std::vector<uint8_t> rgba;  // width × height × 4, top row first
    uint64_t version = 1;       // bumped when the pixels change, so renderers re-upload
};

class Material : public Asset {
public:
    using Asset::Asset;
    size_t byteSize() const override { return sizeof(*this) + name().capacity(); }

    Vec4 color{1.0f};                           // base colour, alpha < 1 draws translucent
    AssetRef<Texture> mainTexture;              // optional; kept loaded while the material is
    Vec2 mainTextureOffset{0.0f};               // scrolled by the water
    Vec2 mainTextureScale{1.0f};                // tiling
    bool unlit = false;                         // sky, effects and zone volumes ignore the sun
    Vec4 skyHorizon{0.75f, 0.85f, 1.0f, 1.0f};  // sky materials: colour at the horizon
    Vec4 skyZenith{0.3f, 0.5f, 0.9f, 1.0f};     // sky materials: colour overhead
};

// A renderer's materials by sub-part, and the paint lists that stand in for them.
using MaterialList = std::vector<AssetRef<Material>>;

}  // namespace engine
