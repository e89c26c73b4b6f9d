// OfflineAdsShowManager — keeps one object of cross-promotion panels alive across scene loads.
//
// Owns: its single instance. The first one created survives scene loads; a later one (the
// same scene loaded again) destroys its own object, panels and all.
// Depends on: engine behaviours and the world.
#pragma once

#include "engine/core/behaviour.h"

namespace services {

class OfflineAdsShowManager : public engine::Behaviour {
public:
    ~OfflineAdsShowManager() override;
    void awake() override;

    static inline OfflineAdsShowManager* Instance = nullptr;  // the surviving one
};

}  // namespace services
