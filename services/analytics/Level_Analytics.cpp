/*
 * Reports one level state to two analytics starters when the behaviour is enabled. If both
 * starters are ready the report goes out at once; otherwise a sequence polls them and sends when
 * they are ready or when both time limits have passed. SendEvent reads level and mode from the
 * settings when it runs, so a delayed report carries the values stored at that moment.
 */
#include "services/analytics/Level_Analytics.h"

#include <chrono>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/platform/settings_store.h"
#include "services/analytics/Game_AnalyticsStarter.h"
#include "services/analytics/OrvaneAnalyticsStarter.h"

namespace services {

void Level_Analytics::describe(engine::TypeBuilder<Level_Analytics>& type) {
    type.field("levelState", &Level_Analytics::levelState)
        .op("SendEvent", &Level_Analytics::SendEvent);
}

void Level_Analytics::onEnable() {
    if (startersReady())
        SendEvent();
    else
        startSequence(SendWhenReady(), "SendWhenReady");
}

// The two conditions differ: the game service must be initialised, while for the event service any
// answer of its dependency check counts, so a failed check does not hold the report until the
// deadline.
bool Level_Analytics::startersReady() {
    const Game_AnalyticsStarter* game = Game_AnalyticsStarter::Instance;
    const OrvaneAnalyticsStarter* events = OrvaneAnalyticsStarter::Instance;
    return game && game->ready() && events && events->checked();
}

engine::Sequence Level_Analytics::SendWhenReady() {
    // Both clocks must run out: the services' worker threads run in wall time, and a headless
    // run's frames may be far quicker than its simulated real time.
    const double deadline = time().realtimeSinceStartup + kReadyWaitRealSeconds;
    const auto wallDeadline = std::chrono::steady_clock::now() +
                              std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(kReadyWaitRealSeconds));
    // A named awaiter: GCC 12 frees a temporary awaiter's heap-held condition twice.
    engine::WaitUntil ready{[this, deadline, wallDeadline] {
        return startersReady() || (time().realtimeSinceStartup >= deadline &&
                                   std::chrono::steady_clock::now() >= wallDeadline);
    }};
    co_await ready;
    // Also reached when the wait timed out, which is why SendEvent tests each starter again.
    SendEvent();
}

std::string Level_Analytics::modeName(int32_t mode) {
    switch (mode) {
        case 0:
            return "Passenger";
        case 1:
            return "Free Mode";
        case 2:
            return "Parking Mode";
        default:
            return "Update";
    }
}

void Level_Analytics::SendEvent() {
    // The stored index counts from 0, so a stored 4 is reported as level 5.
    const int32_t level = settings().getInt(kLevelKey) + 1;
    const std::string mode = modeName(settings().getInt(kModeKey));
    const int32_t raw = static_cast<int32_t>(levelState);
    // Scene data can hold a number outside the enum: 3 stays 3, while 7 becomes 0.
    const int32_t status = raw >= 1 && raw <= 3 ? raw : 0;

    if (Game_AnalyticsStarter* game = Game_AnalyticsStarter::Instance)
        game->Send_Level_Progression_Event(status, mode, std::to_string(level));
    else
        log().warning("level report skipped for game analytics: no Game_AnalyticsStarter");

    // Event analytics has no event for an undefined state; passed on, it would arrive as two false
    // flags and be logged as a level start.
    if (status == 0) return;
    if (OrvaneAnalyticsStarter* events = OrvaneAnalyticsStarter::Instance)
        events->Level_Analytics(levelState == LevelState::Complete, levelState == LevelState::Fail,
                                mode, level);
    else
        log().warning("level report skipped for event analytics: no OrvaneAnalyticsStarter");
}

}  // namespace services
