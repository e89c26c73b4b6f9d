// time — game time, real time and the clocks that drive them.
//
// Game time advances by real time × time scale; a scale of 0 freezes game time, fixed steps,
// game-time waits and delayed calls, never real-time waits. Headless runs use the simulated
// clock, which advances a fixed amount per frame, so long waits cost nothing and repeat exactly.
#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

struct Time {
    double time = 0.0;                    // game seconds since start
    double deltaTime = 0.0;               // game seconds of this frame
    double fixedDeltaTime = 0.02;         // game seconds per physics step
    double fixedTime = 0.0;               // game time of the last physics step
    double timeScale = 1.0;               // game seconds per real second
    double realtimeSinceStartup = 0.0;    // real seconds since start
    double unscaledDeltaTime = 0.0;       // real seconds of this frame
    double maximumDeltaTime = 1.0 / 3.0;  // a frame never advances game time by more
    uint64_t frameCount = 0;              // number of the current (or last) frame
    bool inFixedStep = false;             // inside the physics steps of a frame

    // The step a behaviour should integrate over: the fixed step inside physics steps.
    double dt() const { return inFixedStep ? fixedDeltaTime : deltaTime; }
};

// A source of real time; the engine asks it once per frame how far real time moved.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double advanceFrame() = 0;  // real seconds since the previous frame
};

// Advances by a fixed frame length, whatever the machine does.
class SimulatedClock : public Clock {
public:
    explicit SimulatedClock(double frameLength = 1.0 / 60.0) : frameLength_(frameLength) {}
    double advanceFrame() override { return frameLength_; }
    double frameLength() const { return frameLength_; }
    void setFrameLength(double seconds) { frameLength_ = seconds; }

private:
    double frameLength_;  // real seconds per frame
};

// Real wall-clock time, for windowed play.
class WallClock : public Clock {
public:
    WallClock() : last_(std::chrono::steady_clock::now()) {}
    double advanceFrame() override {
        const auto now = std::chrono::steady_clock::now();
        const double dt = std::chrono::duration<double>(now - last_).count();
        last_ = now;
        return dt;
    }

private:
    std::chrono::steady_clock::time_point last_;  // start of the previous frame
};

}  // namespace engine
