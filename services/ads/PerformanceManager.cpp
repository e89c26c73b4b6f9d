/*
 * Compares the device's memory with a configured floor for ad decisions, and unloads unused assets
 * when the platform reports low memory.
 */
#include "services/ads/PerformanceManager.h"

#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "engine/platform/application.h"

namespace services {

void PerformanceManager::describe(engine::TypeBuilder<PerformanceManager>& type) {
    type.field("minimum_Memeory_Allowing_Ads", &PerformanceManager::minimum_Memeory_Allowing_Ads)
        .field("systemMemory", &PerformanceManager::systemMemory);
}

PerformanceManager::~PerformanceManager() {
    // The listener captures this object, so it must be gone before the object is.
    if (lowMemorySubscription_) app().removeLowMemoryListener(lowMemorySubscription_);
    if (Instance == this) Instance = nullptr;
}

void PerformanceManager::awake() {
    // The first instance keeps the pointer; later ones still subscribe in start.
    if (!Instance) Instance = this;
}

void PerformanceManager::start() {
    lowMemorySubscription_ = app().addLowMemoryListener([this] { OnLowMemory(); });
    systemMemory = app().systemMemoryMB();
}

bool PerformanceManager::Check_If_System_Can_Handle_An_Ad() const {
    // The comparison is strict: with a floor of 2048, a 2048 MB device is refused.
    return minimum_Memeory_Allowing_Ads < systemMemory;
}

void PerformanceManager::OnLowMemory() {
    log().warning("low memory: {0} MB device, unloading the assets nothing uses", systemMemory);
    engine().assets().unloadUnused();
}

}  // namespace services
