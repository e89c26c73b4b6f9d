// GameTunner — a record of tunable game values, filled from the scene and the remote text.
//
// Owns: per-mode unlock rules, per-level time lists, opponent speeds and a number of tries.
// The first instance registers itself and survives scene loads; a later one is neither
// registered nor destroyed. Nothing in the game reads the values yet.
// Depends on: engine behaviours.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"

namespace services {

class GameTunner : public engine::Behaviour {
public:
    struct ModeData {
        bool isModeUnlocked = false;              // open from the start
        bool isModeUnlockedWithRewarded = false;  // opened by a rewarded ad
        int32_t modeUnlockLevels = 0;             // levels won before it opens

        static void describe(engine::TypeBuilder<ModeData>& type);
    };

    ~GameTunner() override;
    void awake() override;

    static inline GameTunner* Instance = nullptr;  // the first live record
    // Reflected fields, under the names scene data and the remote text use.
    static void describe(engine::TypeBuilder<GameTunner>& type);

    std::vector<ModeData> modeData;             // one per mode
    std::vector<int32_t> PassengerLevelTime;    // seconds per passenger level
    std::vector<int32_t> MultiplayerLevelTime;  // seconds per multiplayer level
    std::vector<int32_t> ParkLevelTime;         // seconds per parking level
    std::vector<int32_t> multiplayerOppoSpeed;  // opponent speed per multiplayer level
    int32_t tries = 0;                          // tries per level
};

}  // namespace services
