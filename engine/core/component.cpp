/*
 * Reaches the world, engine and log through the owning object, so these accessors need an attached
 * component.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/world.h"

namespace engine {

Component::Component(const Component& other) : enabled_(other.enabled_) {}

World& Component::world() const {
    return object_->world();
}
Engine& Component::engine() const {
    return object_->world().engine();
}
Log& Component::log() const {
    return engine().log();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Without an owner there is no world to tell, so only the flag changes.
    if (object_) object_->world().componentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_ && object_->activeInHierarchy() && !destroyed_;
}

}  // namespace engine
