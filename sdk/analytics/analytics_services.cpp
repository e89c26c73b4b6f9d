/*
 * Builds the two analytics services of an engine on one folder, one collector address and one
 * consent test, and drives the event service from the frame update. It also derives a device
 * identifier.
 */
#include "sdk/analytics/analytics_services.h"

#include <fstream>
#include <functional>
#include <random>

#include <fmt/format.h>

#include "engine/core/engine.h"

namespace sdk::analytics {

AnalyticsServices::AnalyticsServices(engine::Engine& engine, std::string collectorUrl)
    : engine_(engine), folder_(engine.app().dataPath() + "/analytics") {
    // Read from the settings at each call, so a changed choice applies to the next event; a value
    // other than 1 counts as no consent.
    auto consent = [&engine] { return engine.settings().getInt(kConsentKey) == 1; };
    events_ = std::make_unique<EventAnalytics>(folder_, engine.http(), engine.log(), collectorUrl,
                                               consent);
    progression_ = std::make_unique<ProgressionAnalytics>(folder_, engine.http(), engine.log(),
                                                          collectorUrl, consent);
}

AnalyticsServices::~AnalyticsServices() = default;

void AnalyticsServices::update(double /*dt*/) {
    // The clock goes first: workers it releases may queue work in time for this frame's drain, and
    // otherwise wait for the next.
    events_->advanceClock(engine_.time().realtimeSinceStartup);
    events_->drainMainThread();
}

AnalyticsServices& installAnalytics(engine::Engine& engine, std::string collectorUrl) {
    return engine.addSystem(std::make_unique<AnalyticsServices>(engine, std::move(collectorUrl)));
}

std::string deviceUniqueIdentifier(const std::string& folder) {
    std::string machine;
    if (std::ifstream in("/etc/machine-id"); in >> machine && !machine.empty())
        // Hashed so that the raw machine id never leaves the machine.
        return fmt::format("{:016x}", std::hash<std::string>{}("curbside:" + machine));
    const std::string path = folder + "/device_id";
    std::string id;
    if (std::ifstream in(path); in >> id && !id.empty()) return id;
    std::random_device device;
    // Two 32-bit numbers at eight digits each give 16 characters, as long as the hashed form. The
    // folder must already exist for the id to be stored.
    id = fmt::format("{:08x}{:08x}", device(), device());
    std::ofstream(path, std::ios::trunc) << id << "\n";
    return id;
}

}  // namespace sdk::analytics
