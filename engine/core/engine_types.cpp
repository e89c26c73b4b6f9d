// Registers the engine's own component types under the names the scene files use.
#include "engine/anim/animator.h"
#include "engine/anim/walk_cycle.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/start_events.h"
#include "engine/physics/physics_install.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_types.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_widgets.h"

namespace engine {

// Called once from the Engine constructor, before the world and scene manager are created, so the
// names are known before a scene can load. Each name is a literal separate from the C++ class
// name: renaming a class does not change it, while editing the literal does.
void registerEngineTypes(Registry& r) {
    // Systems can only be added after the engine is constructed, so the physics types are
    // registered whether or not a physics system follows.
    registerPhysicsTypes(r);
    r.component<AudioSource>("AudioSource");

    r.component<Canvas>("Canvas");
    r.component<RectTransform>("RectTransform");
    r.component<Graphic>("Graphic");
    r.component<Image>("Image");
    r.component<RawImage>("RawImage");
    r.component<Text>("Text");
    r.component<Button>("Button");
    r.component<Slider>("Slider");
    r.component<EventSystem>("EventSystem");
    r.component<StandaloneInputModule>("StandaloneInputModule");

    r.component<Animator>("Animator");
    r.component<Animation>("Animation");
    r.component<WalkCycle>("WalkCycle");
    r.component<StartEvents>("StartEvents");

    r.component<MeshRenderer>("MeshRenderer");
    r.component<Camera>("Camera");
    r.component<ParticleSystem>("ParticleSystem");
    registerRenderTypes(r);
}

}  // namespace engine
