#include "engine/anim/animator.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {

bool Animation::play(const std::string& clip) {
    if (std::find(clips.begin(), clips.end(), clip) == clips.end()) {
        log().warning("animation on '{0}' has no clip '{1}'", object().name(), clip);
        return false;
    }
    playing_ = clip;
    startedAt_ = engine().time().time;
    return true;
}

}  // namespace engine
