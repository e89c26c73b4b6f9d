/*
 * Builds coroutine sequences that move objects, count numbers or act after a real-time wait, and
 * picks a promoted game by weight. The two Lerping sequences recompute their progress from the
 * total elapsed time once per frame, while the delay helpers suspend and then act.
 * Get_An_Ad_Based_On_Probablity makes the random draw and leaves the choice to gameForDraw, which
 * gives the same answer for the same list and number.
 */
#include "services/ads/Utilities.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/ui/ui_widgets.h"

namespace services {

engine::Sequence Utilities::Lerping(const engine::Time& time, engine::SceneObject& obj,
                                    engine::SceneObject& endPoint, float lerpSpeed,
                                    bool isPositionOnly) {
    const double startTime = time.realtimeSinceStartup;
    const float journeyLength = glm::distance(obj.position(), endPoint.position());
    bool running = true;
    while (running) {
        // With a journey of 10 and lerpSpeed 5, t equals the elapsed seconds: at 0.5 s the frame
        // covers half of what is left, and at 1 s t reaches 1 and the object arrives.
        const float t = journeyLength > 0.0f
                            ? static_cast<float>(time.realtimeSinceStartup - startTime) * 2.0f *
                                  lerpSpeed / journeyLength
                            : 1.0f;
        const float f = std::clamp(t, 0.0f, 1.0f);
        // The fraction applies to the current gap, so the object runs ahead of a straight lerp.
        // endPoint is read again each frame and may move, but journeyLength keeps its first value.
        obj.setPosition(obj.position() + (endPoint.position() - obj.position()) * f);
        if (!isPositionOnly) obj.setRotation(glm::slerp(obj.rotation(), endPoint.rotation(), f));
        // A journey that starts at 0.05 or less ends on the first pass, whatever the speed.
        if (glm::distance(obj.position(), endPoint.position()) <= kArrivalDistance) {
            running = false;
            obj.setPosition(endPoint.position());
            if (!isPositionOnly) obj.setRotation(endPoint.rotation());
        }
        co_await engine::EndOfFrame{};
    }
}

engine::Sequence Utilities::Lerping_Float(const engine::Time& time, float start, float end,
                                          float lerpSpeed, engine::Slider* showingSlider,
                                          engine::Text* showingText) {
    const double startTime = time.realtimeSinceStartup;
    const float journeyLength = end - start;
    while (true) {
        // Counting from 0 to 100 at lerpSpeed 50, t is half the elapsed seconds: at 1 s the frame
        // closes half of the remaining gap, and from 2 s on the value sits at the end.
        // journeyLength was taken before start began to change, so the divisor stays fixed.
        const float t = journeyLength > 0.0f
                            ? static_cast<float>(time.realtimeSinceStartup - startTime) *
                                  lerpSpeed / journeyLength
                            : 0.0f;
        start = start + (end - start) * std::clamp(t, 0.0f, 1.0f);
        if (showingSlider) showingSlider->setValue(start);
        if (showingText) showingText->text = fmt::format("{}", start);
        co_await engine::EndOfFrame{};
    }
}

engine::Sequence Utilities::TurnOff_Obejct_After_A_While(engine::SceneObject& obj, float delay) {
    co_await engine::WaitForRealSeconds{delay};
    obj.setActive(false);
}

engine::Sequence Utilities::TurnOn_Obejct_After_A_While(engine::SceneObject& obj, float delay) {
    co_await engine::WaitForRealSeconds{delay};
    obj.setActive(true);
}

engine::Sequence Utilities::TurnOn_Obejct_For_A_While(engine::SceneObject& obj, float initialDelay,
                                                      float duration) {
    co_await engine::WaitForRealSeconds{initialDelay};
    obj.setActive(true);
    // The duration counts from the moment the object is switched on, not from the start of the
    // sequence.
    co_await engine::WaitForRealSeconds{duration};
    obj.setActive(false);
}

engine::Sequence Utilities::Call_A_Funtion_After_A_Delay(std::function<void()> CheckMode,
                                                         float wait) {
    co_await engine::WaitForRealSeconds{wait};
    // An empty function is skipped, since calling it would throw.
    if (CheckMode) CheckMode();
}

const Game_Cross_Promotion_Data* Utilities::gameForDraw(
    const std::vector<Game_Cross_Promotion_Data>& listOfGames, float r) {
    if (listOfGames.empty()) return nullptr;
    float sum = 0.0f;
    // For weights 50, 30 and 20 the running sums are 0.5, 0.8 and 1.0, so r = 0.6 passes the first
    // game and selects the second. The pointer returned refers into the caller's list and is valid
    // only while that list is unchanged.
    for (const Game_Cross_Promotion_Data& game : listOfGames) {
        sum += game.promotionFrequency / 100.0f;
        if (r <= sum) return &game;
    }
    return &listOfGames.back();  // only through rounding
}

const Game_Cross_Promotion_Data* Utilities::Get_An_Ad_Based_On_Probablity(
    const std::vector<Game_Cross_Promotion_Data>& listOfGames, std::mt19937& random) {
    if (listOfGames.empty()) return nullptr;
    float total = 0.0f;
    for (const Game_Cross_Promotion_Data& game : listOfGames)
        total += game.promotionFrequency / 100.0f;
    // Both ends included, as the engine's float range draws.
    std::uniform_real_distribution<float> draw(0.0f, std::nextafter(total, total + 1.0f));
    // The distribution excludes its upper bound, so the bound is moved one float above total to
    // let total itself be drawn; min then keeps the result from exceeding it. If the weights are
    // all zero, the draw is 0 and the first game is returned.
    return gameForDraw(listOfGames, std::min(draw(random), total));
}

}  // namespace services
