// mission_scene — a small level for the mission tests: the vehicle with its mission
// controller, one passenger waiting at a pick-up zone, checkpoints, a drop-off zone, water,
// the end canvas with its panels and the second stage of a two-passenger level.
// Every zone is far from the vehicle, so physics never reports them by itself: the tests hand
// the trigger callbacks to the behaviours directly.
#pragma once

#include "level/level_test.h"

namespace level_test {

struct MissionLayout {
    int checkpoints = 0;       // number of "Cubes" switched on at start
    bool pickup = true;        // a pick-up zone and a waiting passenger
    bool secondStage = false;  // a second passenger and her stage (pick-up, drop-off)
};

json missionScene(const MissionLayout& layout);

}  // namespace level_test
