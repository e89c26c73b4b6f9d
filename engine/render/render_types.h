// render_types — registers the rendering components of engine/render under their scene names.
#pragma once

namespace engine {

class Registry;

void registerRenderTypes(Registry& registry);

}  // namespace engine
