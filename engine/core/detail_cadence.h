// detail_cadence — the frames on which a behaviour with a step interval takes its step.
//
// A behaviour that SimulationDetail lets step every Nth frame ticks its cadence once a frame,
// and the cadence says whether this is one of its step frames; gathering what the frames
// between leave to the step is the behaviour's own business. Steps of different owners are
// spread over the N frames by a stagger (an object index, say), so a crowd of far followers
// costs the same each frame instead of all at once. A step is also due when the next frame would
// take the game time since the last one past N nominal 60 Hz frames, so at a slow frame rate the
// gap between steps never grows beyond that time (at 30 frames a second, every 2nd-frame band
// steps every frame).
// Depends on: Time.
#pragma once

#include <cstdint>

#include "engine/core/time.h"

namespace engine {

class DetailCadence {
public:
    static constexpr double kNominalFrame = 1.0 / 60.0;  // seconds a frame of the interval means

    // Counts this frame; true when the owner steps in it. `interval` 1 steps every frame.
    bool tick(const Time& time, int interval, uint32_t stagger) {
        elapsed_ += time.deltaTime;
        return due(time.frameCount, elapsed_, time.deltaTime, interval, stagger);
    }
    // After the step: the next one counts from here.
    void stepped() { elapsed_ = 0.0; }
    // A frame of `step` game seconds that was not a step frame, counted afterwards (a frame
    // the owner sat out parked).
    void countSkipped(double step) { elapsed_ += step; }
    // The next frame after this one that is a step frame, if every frame until then takes this
    // frame's game time step: the owner has nothing but counting to do before it.
    uint64_t nextStepFrame(const Time& time, int interval, uint32_t stagger) const {
        double elapsed = elapsed_;
        uint64_t frame = time.frameCount;
        do {
            ++frame;
            elapsed += time.deltaTime;
        } while (!due(frame, elapsed, time.deltaTime, interval, stagger));
        return frame;
    }

private:
    static bool due(uint64_t frame, double elapsed, double step, int interval, uint32_t stagger) {
        if (interval <= 1) return true;
        const auto n = static_cast<uint64_t>(interval);
        // Due now too when waiting another frame like this one would take the gap past the
        // interval's time (half a frame of slack: at the nominal rate the stagger decides).
        return (frame + stagger) % n == 0 ||
               elapsed + step > (static_cast<double>(interval) + 0.5) * kNominalFrame;
    }

    double elapsed_ = 0.0;  // game time since the last step
};

}  // namespace engine
