// PerformanceManager — the device's memory size for the ad placement, and the reaction to the
// platform's low-memory notification.
//
// Owns: the configured memory floor below which no network ad is shown, the device's memory
// size (read before the first frame) and its low-memory subscription.
// Depends on: engine behaviours, the application's memory queries and the asset library.
#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"

namespace services {

class PerformanceManager : public engine::Behaviour {
public:
    ~PerformanceManager() override;
    void awake() override;
    void start() override;

    // True when the device has more memory than the floor.
    bool Check_If_System_Can_Handle_An_Ad() const;
    // Frees every loaded asset that nothing uses (the engine's asset library logs what went).
    void OnLowMemory();

    static void describe(engine::TypeBuilder<PerformanceManager>& type);

    static inline PerformanceManager* Instance = nullptr;  // the live manager
    int32_t minimum_Memeory_Allowing_Ads = 0;              // megabytes; scene data
    int32_t systemMemory = 0;  // megabytes, the device's, filled at start

private:
    int lowMemorySubscription_ = 0;  // 0: not subscribed
};

}  // namespace services
