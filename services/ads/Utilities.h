// Utilities — the framework's timed helpers and the weighted draw among promoted games.
//
// Owns: six factories of timed sequences (move an object onto another, count a number up on a
// slider or a text, switch an object off or on after a delay, show it for a while, call a
// function after a delay) and the weighted choice of a cross-promoted game. A factory only
// builds its sequence; the caller starts it on a behaviour of its own, which owns it from then
// on. Every wait is in real time, so the helpers work while the game is paused (time scale 0).
// Depends on: engine sequences, scene objects, UI slider and text; Game_Cross_Promotion_Data.
//
// Main thread only. The objects handed in must outlive the sequence (the caller's concern).
#pragma once

#include <functional>
#include <random>
#include <vector>

#include "engine/core/sequence.h"
#include "services/ads/Game_Cross_Promotion_Data.h"

namespace engine {
class SceneObject;
class Slider;
class Text;
struct Time;
}  // namespace engine

namespace services {

class Utilities {
public:
    Utilities() = delete;

    // Moves `obj` onto `endPoint` (and turns it to its rotation unless `isPositionOnly`), each
    // frame by the fraction t = elapsed × 2 × lerpSpeed / journey length of what is left, and
    // places it exactly once it is within kArrivalDistance. An object already on its end
    // point is placed there and the sequence ends (its journey length would divide by 0).
    static engine::Sequence Lerping(const engine::Time& time, engine::SceneObject& obj,
                                    engine::SceneObject& endPoint, float lerpSpeed,
                                    bool isPositionOnly);
    // Counts from `start` towards `end`, showing the running value on the slider and text
    // given; runs until its owner stops it. With `end` not above `start` the value stays at
    // `start` (the fraction is never positive).
    static engine::Sequence Lerping_Float(const engine::Time& time, float start, float end,
                                          float lerpSpeed, engine::Slider* showingSlider,
                                          engine::Text* showingText);
    static engine::Sequence TurnOff_Obejct_After_A_While(engine::SceneObject& obj, float delay);
    static engine::Sequence TurnOn_Obejct_After_A_While(engine::SceneObject& obj, float delay);
    static engine::Sequence TurnOn_Obejct_For_A_While(engine::SceneObject& obj, float initialDelay,
                                                      float duration);
    static engine::Sequence Call_A_Funtion_After_A_Delay(std::function<void()> CheckMode,
                                                         float wait);

    // One game drawn with a chance proportional to its promotionFrequency; null for an empty
    // list. `random` is the caller's generator.
    static const Game_Cross_Promotion_Data* Get_An_Ad_Based_On_Probablity(
        const std::vector<Game_Cross_Promotion_Data>& listOfGames, std::mt19937& random);
    // The game a draw `r` in [0, total weight / 100] selects: the first whose running sum of
    // weights / 100 reaches r, else the last.
    static const Game_Cross_Promotion_Data* gameForDraw(
        const std::vector<Game_Cross_Promotion_Data>& listOfGames, float r);

    static constexpr float kArrivalDistance = 0.05f;  // Lerping places the object from here
};

}  // namespace services
