/*
 * Starts a named clip by recording its name and start time for others to read, and registers both
 * components' public fields for reflection.
 */
#include "engine/anim/animator.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/reflection.h"

namespace engine {

bool Animation::play(const std::string& clip) {
    if (std::find(clips.begin(), clips.end(), clip) == clips.end()) {
        log().warning("animation on '{0}' has no clip '{1}'", object().name(), clip);
        return false;
    }
    // An unknown name leaves the previous clip and its start time untouched; replaying the current
    // clip restarts its time.
    playing_ = clip;
    startedAt_ = engine().time().time;
    return true;
}

void Animation::describe(TypeBuilder<Animation>& type) {
    type.field("clips", &Animation::clips);
}

void Animator::describe(TypeBuilder<Animator>& type) {
    type.field("controller", &Animator::controller).field("speed", &Animator::speed);
}

}  // namespace engine
