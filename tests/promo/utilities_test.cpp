// The timed helpers under a frozen game clock, and the weighted draw among promoted games.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/reflection.h"
#include "engine/ui/ui_widgets.h"
#include "services/ads/Utilities.h"
#include "support/engine_fixture.h"

namespace {

using services::Game_Cross_Promotion_Data;
using services::Utilities;

// A behaviour that owns the helpers' sequences, as a caller's would.
class Host : public engine::Behaviour {
public:
    // No fields to read from a scene, but the type still needs describing so that it can be
    // registered and created by name.
    static void describe(engine::TypeBuilder<Host>&) {}
};

class UtilitiesTest : public testing_support::EngineTest {
protected:
    // Builds one scene for all the timed tests, with "Host" running the sequences. Non-fatal
    // checks are used because a constructor cannot contain a fatal assertion.
    UtilitiesTest() {
        eng().registry().component<Host>("Host");
        EXPECT_TRUE(loadSceneJson(R"({"objects": [
            {"id": "h", "name": "Host", "components": [{"type": "Host"}]},
            {"id": "o", "name": "Thing", "position": [10, 0, 0]},
            {"id": "e", "name": "End", "position": [0, 0, 0], "rotation": [0, 90, 0]},
            {"id": "l", "name": "Label", "components": [{"type": "Text"}, {"type": "Slider",
                                                         "maxValue": 100}]}]})"));
        // One frame at normal speed lets the scene start before the clock is frozen.
        eng().runFrame();
        eng().time().timeScale = 0.0;  // the helpers must not need game time
    }
    Host& host() { return *world().findIncludingInactive("Host")->getComponent<Host>(); }
    engine::SceneObject& object(const char* name) { return *world().findIncludingInactive(name); }
};

TEST_F(UtilitiesTest, SwitchesAndCallsHappenAfterTheirRealTimeDelayWithTheGameFrozen) {
    engine::SceneObject& thing = object("Thing");
    int calls = 0;
    host().startSequence(Utilities::TurnOff_Obejct_After_A_While(thing, 0.5f));
    host().startSequence(Utilities::Call_A_Funtion_After_A_Delay([&] { ++calls; }, 0.5f));
    // Falls due within the first wait, so an empty callback has to be passed over without a crash.
    host().startSequence(Utilities::Call_A_Funtion_After_A_Delay(nullptr, 0.1f));
    // Checks stand on both sides of the 0.5 s delay: nothing may have happened at 0.4 s, and
    // everything must have by 0.6 s.
    eng().runFor(0.4);
    EXPECT_TRUE(thing.activeSelf());
    EXPECT_EQ(calls, 0);
    eng().runFor(0.2);
    EXPECT_FALSE(thing.activeSelf());
    EXPECT_EQ(calls, 1);

    host().startSequence(Utilities::TurnOn_Obejct_After_A_While(thing, 0.3f));
    eng().runFor(0.4);
    EXPECT_TRUE(thing.activeSelf());

    thing.setActive(false);
    // The first number is the delay and the second how long it stays on: on at 0.2 s and off at
    // 0.2 + 0.5 = 0.7 s, looked at after 0.3 s and 0.8 s.
    host().startSequence(Utilities::TurnOn_Obejct_For_A_While(thing, 0.2f, 0.5f));
    eng().runFor(0.3);
    EXPECT_TRUE(thing.activeSelf());
    eng().runFor(0.5);
    EXPECT_FALSE(thing.activeSelf());
    // Each helper must end by itself once its work is done, leaving nothing behind in its owner.
    EXPECT_EQ(host().runningSequences(), 0u);
}

TEST_F(UtilitiesTest, LerpingArrivesWithinItsBoundAndLandsExactly) {
    engine::SceneObject& thing = object("Thing");
    engine::SceneObject& end = object("End");
    // 10 units at speed 5: on the end point after at most 1 s.
    host().startSequence(Utilities::Lerping(eng().time(), thing, end, 5.0f, false));
    eng().runFor(1.0);
    // Compared without a tolerance: the last step has to set the end position itself, not merely
    // come close.
    EXPECT_EQ(thing.position(), end.position());
    // The dot product of two equal unit quaternions is 1; the tolerance covers rounding only.
    EXPECT_NEAR(glm::dot(thing.rotation(), end.rotation()), 1.0f, 1e-5f);
    eng().runFrames(2);
    EXPECT_EQ(host().runningSequences(), 0u);

    // Already there: no division by a zero journey, it simply ends.
    host().startSequence(Utilities::Lerping(eng().time(), thing, end, 5.0f, true));
    eng().runFrames(2);
    EXPECT_EQ(thing.position(), end.position());
    EXPECT_EQ(host().runningSequences(), 0u);
}

TEST_F(UtilitiesTest, LerpingFloatCountsUpAndHoldsTheEnd) {
    auto& text = *object("Label").getComponent<engine::Text>();
    auto& slider = *object("Label").getComponent<engine::Slider>();
    // At 50 units a second the count from 0 to 100 takes 2 s: half a second in it is still under
    // way, and after 0.5 + 1.6 = 2.1 s it has arrived.
    host().startSequence(Utilities::Lerping_Float(eng().time(), 0, 100, 50, &slider, &text));
    eng().runFor(0.5);
    EXPECT_GT(slider.value, 0.0f);
    EXPECT_LT(slider.value, 100.0f);
    eng().runFor(1.6);
    EXPECT_EQ(text.text, "100");
    EXPECT_EQ(slider.value, 100.0f);
    eng().runFor(1.0);
    EXPECT_EQ(text.text, "100");
    // Unlike the other helpers this one keeps running after it has arrived, so its owner must stop
    // it, as is done below before a second one writes to the same text.
    EXPECT_EQ(host().runningSequences(), 1u);  // until its owner stops it

    // Downwards the fraction is never positive: the value stays at the start.
    host().stopAllSequences();
    // The slider is optional; here only the text is written.
    host().startSequence(Utilities::Lerping_Float(eng().time(), 37.5f, 10, 50, nullptr, &text));
    eng().runFor(0.5);
    EXPECT_EQ(text.text, "37.5");
}

// Only the name and promotionFrequency are filled in. The draws return pointers into this list, so
// a caller has to keep it alive and unchanged while using them.
std::vector<Game_Cross_Promotion_Data> games(std::initializer_list<float> weights) {
    std::vector<Game_Cross_Promotion_Data> list;
    for (float w : weights) {
        Game_Cross_Promotion_Data g;
        g.gameName = "game" + std::to_string(list.size());
        g.promotionFrequency = w;
        list.push_back(g);
    }
    return list;
}

TEST(WeightedDraw, BoundariesGoToTheEarlierGame) {
    const auto list = games({50, 30, 20});
    // Draws here are fractions of the total, not sums of weights as in the dealer: the limits are
    // 0.5, 0.8 and 1.0. A draw above 1, such as 1.5, yields the last game.
    const std::pair<float, int> draws[] = {{0.0f, 0},   {0.5f, 0}, {0.5001f, 1}, {0.8f, 1},
                                           {0.801f, 2}, {1.0f, 2}, {1.5f, 2}};
    for (const auto& [r, index] : draws)
        EXPECT_EQ(Utilities::gameForDraw(list, r), &list[index]) << r;
    const auto zeroFirst = games({0, 100});
    // A draw of exactly 0 meets the first limit, which is also 0, so even a game of weight 0 can
    // be chosen when it stands first.
    EXPECT_EQ(Utilities::gameForDraw(zeroFirst, 0.0f), &zeroFirst[0]);
    EXPECT_EQ(Utilities::gameForDraw(zeroFirst, 0.01f), &zeroFirst[1]);
}

TEST(WeightedDraw, ManyDrawsFollowTheWeights) {
    std::mt19937 random(7);
    const auto list = games({50, 30, 20});
    // Counted by address, which works because the list is const and its elements do not move.
    std::map<const Game_Cross_Promotion_Data*, int> counts;
    const int n = 100000;
    for (int i = 0; i < n; ++i)
        ++counts[Utilities::Get_An_Ad_Based_On_Probablity(list, random)];
    EXPECT_NEAR(counts[&list[0]] / double(n), 0.5, 0.01);
    EXPECT_NEAR(counts[&list[1]] / double(n), 0.3, 0.01);
    EXPECT_NEAR(counts[&list[2]] / double(n), 0.2, 0.01);

    const auto one = games({40});
    const auto none = games({});
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(Utilities::Get_An_Ad_Based_On_Probablity(one, random), &one[0]);
        // No games gives a null pointer, which a caller has to check before using the result.
        EXPECT_EQ(Utilities::Get_An_Ad_Based_On_Probablity(none, random), nullptr);
    }
    // The limits are 0.6, 1.0 and 1.0; the second game reaches 1.0 first, so even the highest draw
    // never gets to the last one.
    const auto zeroLast = games({60, 40, 0});
    for (int i = 0; i < 10000; ++i)
        EXPECT_NE(Utilities::Get_An_Ad_Based_On_Probablity(zeroLast, random), &zeroLast[2]);
}

}  // namespace
