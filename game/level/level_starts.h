// level_starts — where each numbered level and each environment puts the vehicles and the
// passengers.
//
// Written by tools/levelgen/build_scenes.py from the level table tools/levelgen/levels.toml;
// edit the table and run the generator, not this file. The set-up behaviours read it when the
// level scene is created; positions are world coordinates (y up), yaws degrees about the
// vertical axis.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/math.h"
#include "game/state/environment_codes.h"

namespace game {

inline constexpr int32_t kNumberedLevelCount = 35;
// Levels from 31 on start where the scene put the vehicles and the passenger.
inline constexpr int32_t kLastPlacedLevel = 30;

struct LevelStart {
    engine::Vec3 vehicle;    // start position of all four vehicles
    float vehicleYaw;        // their heading
    engine::Vec3 passenger;  // where the first passenger waits
};

// Entry n - 1 is level n, for levels 1 to 30.
inline constexpr std::array<LevelStart, kLastPlacedLevel> kLevelStarts{{
    {{380.0f, 20.0f, 425.0f}, 270.0f, {250.0f, 23.5f, 410.0f}},
    {{295.0f, 10.0f, 295.0f}, 90.0f, {358.0f, 8.75f, 283.0f}},
    {{425.0f, 24.0f, 469.0f}, 90.0f, {450.0f, 24.0f, 473.0f}},
    {{440.0f, 24.0f, 469.0f}, 270.0f, {414.0f, 24.0f, 465.0f}},
    {{344.0f, 9.0f, 289.0f}, 270.0f, {275.0f, 10.0f, 302.0f}},
    {{299.0f, 29.0f, 490.0f}, 270.0f, {225.0f, 26.0f, 450.0f}},
    {{480.0f, 3.5f, 532.0f}, 50.0f, {545.0f, 2.0f, 566.0f}},
    {{127.0f, 5.5f, 673.5f}, 60.0f, {274.5f, 23.5f, 695.5f}},
    {{181.0f, 20.0f, 500.0f}, 60.0f, {321.5f, 18.5f, 565.5f}},
    {{480.0f, 7.5f, 703.0f}, 120.0f, {560.5f, 8.5f, 646.0f}},
    {{635.0f, 26.5f, 430.0f}, 0.0f, {547.0f, 2.0f, 576.0f}},
    {{531.0f, 1.5f, 570.0f}, -110.0f, {324.0f, 18.0f, 563.0f}},
    {{660.0f, 24.0f, 192.0f}, -95.0f, {569.0f, 21.0f, 215.0f}},
    {{637.0f, 26.0f, 427.0f}, 0.0f, {545.0f, 2.0f, 565.0f}},
    {{64.5f, 25.0f, 584.0f}, 0.0f, {167.0f, 8.0f, 687.0f}},
    {{64.5f, 25.0f, 388.0f}, 50.0f, {180.0f, 23.5f, 418.0f}},
    {{392.0f, 20.0f, 426.0f}, 270.0f, {254.0f, 23.5f, 407.0f}},
    {{392.0f, 20.0f, 426.0f}, 270.0f, {333.0f, 22.0f, 418.0f}},
    {{484.0f, 15.0f, 414.0f}, 300.0f, {430.0f, 18.0f, 418.0f}},
    {{520.0f, 19.0f, 273.0f}, 90.0f, {596.0f, 23.5f, 285.0f}},
    {{618.0f, 25.5f, 340.0f}, 15.0f, {640.0f, 25.5f, 450.0f}},
    {{277.0f, 24.0f, 419.0f}, -90.0f, {269.0f, 10.5f, 296.0f}},
    {{214.0f, 20.5f, 524.0f}, -125.0f, {61.0f, 25.5f, 561.0f}},
    {{76.0f, 25.0f, 526.0f}, -25.0f, {107.0f, 9.0f, 657.0f}},
    {{498.0f, 17.0f, 384.0f}, -25.0f, {433.0f, 18.0f, 420.0f}},
    {{398.0f, 19.0f, 598.0f}, 105.0f, {467.0f, 15.0f, 603.0f}},
    {{578.0f, 14.5f, 160.0f}, 125.0f, {647.0f, 15.0f, 85.5f}},
    {{227.0f, 17.5f, 349.0f}, 170.0f, {272.0f, 10.0f, 293.0f}},
    {{118.0f, 22.0f, 475.0f}, 290.0f, {70.0f, 25.5f, 564.0f}},
    {{493.0f, 16.0f, 400.0f}, 325.0f, {432.0f, 18.0f, 429.0f}},
}};

// The two-passenger levels, in the order of their second stages.
inline constexpr std::array<int32_t, 6> kTwoPassengerLevels{5, 10, 15, 20, 25, 30};

struct SecondPassengerStart {
    engine::Vec3 position;  // where the second passenger waits
    float yaw;              // her heading
};

// Entry k belongs to level kTwoPassengerLevels[k].
inline constexpr std::array<SecondPassengerStart, 6> kSecondPassengerStarts{{
    {{271.0f, 23.5f, 425.0f}, 175.0f},
    {{667.0f, 19.85f, 578.0f}, -100.0f},
    {{624.0f, 13.5f, 693.0f}, -100.0f},
    {{670.0f, 23.0f, 616.0f}, 180.0f},
    {{588.0f, 23.75f, 213.0f}, 180.0f},
    {{311.0f, 22.5f, 428.0f}, 175.0f},
}};

// Index into kTwoPassengerLevels, or -1 for a one-passenger level.
constexpr int twoPassengerStage(int32_t level) {
    for (size_t k = 0; k < kTwoPassengerLevels.size(); ++k)
        if (kTwoPassengerLevels[k] == level) return static_cast<int>(k);
    return -1;
}

struct EnvironmentStart {
    Environment environment;  // which visit
    engine::Vec3 vehicle;     // where the vehicles start
    float vehicleYaw;         // their heading
};

inline constexpr std::array<EnvironmentStart, 3> kEnvironmentStarts{{
    {Environment::City, {-1600.0f, 1.0f, 320.0f}, 90.0f},
    {Environment::Desert, {-480.0f, 6.0f, 320.0f}, 90.0f},
    {Environment::Forest, {330.0f, 23.0f, 110.0f}, 0.0f},
}};

// The start of environment `e`; null for Environment::None.
constexpr const EnvironmentStart* environmentStart(Environment e) {
    for (const EnvironmentStart& s : kEnvironmentStarts)
        if (s.environment == e) return &s;
    return nullptr;
}

}  // namespace game
