// renderer — the interface of a renderer plugged into the engine, as game code sees it.
//
// A renderer is an engine system: it draws the scene in its `render` hook. Game code asks it
// only for the last drawn frame (screen capture); everything OpenGL stays in engine/backend.
// Register one with `engine.addSystem<Renderer>(...)` so `engine.system<Renderer>()` finds it.
#pragma once

#include <string>

#include "engine/core/engine_system.h"
#include "engine/core/math.h"

namespace engine {

class Texture;

class Renderer : public EngineSystem {
public:
    // Copies the last drawn frame into `out` (RGBA, top row first, the size of the frame);
    // false with `error` set when there is no frame yet or the read failed.
    virtual bool captureFrame(Texture& out, std::string& error) = 0;
    // Pixels of the frame the renderer draws.
    virtual Vec2 frameSize() const = 0;
    // Frames drawn so far.
    virtual uint64_t framesDrawn() const = 0;
};

}  // namespace engine
