// DriverHud — speed, level and objective labels; see the header.
#include "game/level/DriverHud.h"

#include <cmath>

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/settings_store.h"
#include "engine/ui/ui_widgets.h"
#include "game/object_switch.h"
#include "game/scene_tags.h"
#include "game/state/settings_keys.h"
#include "vehicle/vehicle_controller.h"

namespace game {

// Turns game state into label text: the level title is written once at the start, while speed and
// objective are polled every frame. Polled values are compared with the last ones shown, and text
// is rebuilt only on a difference. The two static functions work from their arguments alone, and
// the order of tests in the objective decides which zone is named when several kinds remain.
std::string DriverHud::objective(bool pickUpLeft, size_t checkpointsLeft, bool dropOffLeft) {
    if (pickUpLeft) return "Pick up the passenger";
    if (checkpointsLeft == 1) return "Drive through 1 checkpoint";
    if (checkpointsLeft > 1)
        return "Drive through " + std::to_string(checkpointsLeft) + " checkpoints";
    // Free driving has no zones at all: nothing is asked of the driver.
    return dropOffLeft ? "Drop her off" : "Drive where you like";
}

std::string DriverHud::levelTitle(int32_t levelNumber, int32_t env, int32_t envLevel) {
    static const char* const kPlaces[] = {"City", "Desert", "Forest"};
    // The range check also guards the array index. Environment 2 with level 3 gives "Desert 3",
    // and with level 0 "Desert: free drive".
    if (env >= 1 && env <= 3) {
        const std::string place = kPlaces[env - 1];
        return envLevel > 0 ? place + " " + std::to_string(envLevel) : place + ": free drive";
    }
    return "Level " + std::to_string(levelNumber);
}

void DriverHud::start() {
    if (!levelLabel) return;
    const int32_t env = settings().getInt(keys::kEnv);
    // An environment outside 1 to 3 also lands on the forest key, but the call below then passes 0
    // without reading it.
    const char* envKey = env == 1   ? keys::kLevelCity
                         : env == 2 ? keys::kLevelDesert
                                    : keys::kLevelForest;
    levelLabel->text = levelTitle(settings().getInt(keys::kLevelNumber), env,
                                  env >= 1 && env <= 3 ? settings().getInt(envKey) : 0);
}

void DriverHud::update() {
    if (speedLabel) {
        float kmh = 0.0f;
        // Looked up every frame because the driven vehicle can be swapped during a level; with
        // none active the label shows 0.
        if (engine::SceneObject* car = world().findWithTag(tags::kPlayer)) {
            // The controller's speed can be negative, hence the absolute value. The body's
            // velocity is converted from metres per second: 10 becomes 36 km/h.
            if (auto* controller = car->getComponent<vehicle::VehicleController>())
                kmh = std::abs(controller->speed());
            else if (auto* body = car->getComponent<engine::Rigidbody>())
                kmh = glm::length(body->velocity()) * 3.6f;  // the boat has no controller
        }
        const auto speed = static_cast<int32_t>(std::lround(kmh));
        // Compared after rounding, so 49.6 and 50.3 both count as 50. The initial -1 cannot equal
        // a speed, which makes the first frame write even a 0.
        if (speed != shownSpeed_) {
            shownSpeed_ = speed;
            speedLabel->text = std::to_string(speed);
        }
    }
    if (objectiveLabel) {
        const bool pickUpLeft = world().findWithTag(tags::kPickUp) != nullptr;
        const size_t checkpointsLeft = world().countWithTag(tags::kCheckpoint);
        const bool dropOffLeft = world().findWithTag(tags::kDropOff) != nullptr;
        // The first pass needs its own flag: the initial shown values equal those of a level
        // without zones, whose text would otherwise never be written.
        if (!shownObjective_ || pickUpLeft != shownPickUp_ ||
            checkpointsLeft != shownCheckpoints_ || dropOffLeft != shownDropOff_) {
            shownObjective_ = true;
            shownPickUp_ = pickUpLeft;
            shownCheckpoints_ = checkpointsLeft;
            shownDropOff_ = dropOffLeft;
            objectiveLabel->text = objective(pickUpLeft, checkpointsLeft, dropOffLeft);
            for (engine::SceneObject* shown : askedOnly)
                setActive(shown, pickUpLeft || checkpointsLeft > 0 || dropOffLeft);
        }
    }
}

void DriverHud::describe(engine::TypeBuilder<DriverHud>& type) {
    type.field("speedLabel", &DriverHud::speedLabel)
        .field("levelLabel", &DriverHud::levelLabel)
        .field("objectiveLabel", &DriverHud::objectiveLabel)
        .field("askedOnly", &DriverHud::askedOnly);
}

}  // namespace game
