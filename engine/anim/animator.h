// animator — parameters that drive an object's animation state, and named clip playback.
//
// Animator holds the bool parameters the game sets ("Run", "show", "walk"); a pose driver
// (the renderer's figure animation, an intro camera path) reads them. Animation plays clips
// by name and reports which one runs; clips are named poses the scene data describes.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflection_fwd.h"

namespace engine {

class Animator : public Component {
public:
    void setBool(const std::string& name, bool value) { bools_[name] = value; }
    bool getBool(const std::string& name) const {
        auto it = bools_.find(name);
        return it != bools_.end() && it->second;
    }
    void setFloat(const std::string& name, float value) { floats_[name] = value; }
    float getFloat(const std::string& name) const {
        auto it = floats_.find(name);
        return it == floats_.end() ? 0.0f : it->second;
    }

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(TypeBuilder<Animator>& type);

    std::string controller;  // name of the state machine the scene data gives it
    float speed = 1.0f;      // playback speed of the driven animation

private:
    std::unordered_map<std::string, bool> bools_;    // bool parameters
    std::unordered_map<std::string, float> floats_;  // float parameters
};

class Animation : public Component {
public:
    // Starts `clip`; false (and a log line) when the component has no clip of that name.
    bool play(const std::string& clip);
    bool isPlaying(const std::string& clip) const { return playing_ == clip; }
    const std::string& current() const { return playing_; }
    double startedAt() const { return startedAt_; }

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(TypeBuilder<Animation>& type);

    std::vector<std::string> clips;  // clip names this object can play

private:
    std::string playing_;     // clip playing now, empty for none
    double startedAt_ = 0.0;  // game time it started
};

}  // namespace engine
