// Level_Analytics — one level report to both analytics services each time it is enabled.
//
// Owns: the state this reporter stands for (scene data). The scene places one reporter per
// state on an object that becomes enabled exactly when that state is reached (level start,
// win panel, lose panel). A report reads "level" (+1) and "Mode" from the settings store and
// goes first to the game-analytics starter, then to the event-analytics starter; a starter
// that is missing has its report skipped with a log line. A reporter enabled while the
// starters are still coming up (a level scene loaded straight away) waits for them, at most
// kReadyWaitRealSeconds of wall time, so its report is not dropped by a service that is not
// yet ready.
// Depends on: engine behaviours and settings; the two starters.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"
#include "engine/core/sequence.h"

namespace services {

enum class LevelState : int32_t { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };

class Level_Analytics : public engine::Behaviour {
public:
    void onEnable() override;

    void SendEvent();
    // Whether both starters exist and can take a report now.
    static bool startersReady();

    // The mode name reported for a stored "Mode".
    static std::string modeName(int32_t mode);
    static void describe(engine::TypeBuilder<Level_Analytics>& type);

    static constexpr const char* kLevelKey = "level";     // stored level index
    static constexpr const char* kModeKey = "Mode";       // stored game mode
    static constexpr double kReadyWaitRealSeconds = 5.0;  // bound on waiting for the starters

private:
    engine::Sequence SendWhenReady();

    LevelState levelState = LevelState::Undefined;  // the state reported, scene data
};

}  // namespace services
