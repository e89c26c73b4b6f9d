/*
 * Builds, as JSON, a small level with a car, its mission and the objects the mission refers to.
 * Objects are linked by id: the car's Player fields name the sounds, panels and labels created
 * before it. The layout sets the number of checkpoints and whether there is a first pick-up and an
 * active second passenger. The zones lie at least 100 units from the origin and the car is given
 * no position, so a test chooses which zone to enter and when.
 */
#include "level/mission_scene.h"

namespace level_test {
namespace {

// A trigger box of 4 units a side, which reaches 2 from its centre. Extra components follow the
// collider, as the passenger needs for her Animator.
json trigger(const std::string& id, const std::string& tag, json position, bool activeAtStart,
             json extraComponents = json::array()) {
    json components = {component("BoxCollider", {{"isTrigger", true}, {"size", {4, 4, 4}}})};
    for (auto& c : extraComponents)
        components.push_back(c);
    return object(id, {{"tag", tag},
                       {"position", position},
                       {"active", activeAtStart},
                       {"components", components}});
}

// A source without a clip is enough, since the play log records the name of the object that
// played.
json sound(const std::string& id) {
    return object(id, {{"components", {component("AudioSource")}}});
}

}  // namespace

json missionScene(const MissionLayout& layout) {
    json objects = json::array();
    // These ids must stay the same as the values in the car's Player fields below, or the links
    // find nothing.
    for (const char* id :
         {"win", "lose", "good", "CoolWater", "Enjoying", "LetsGo", "loseGirl", "loseGirlDrop"})
        objects.push_back(sound(id));
    // Canvases and panels start hidden, so a test can tell that the mission switched them on.
    for (const char* id : {"EndingCanvas", "loadingCanvas"})
        objects.push_back(object(id, {{"active", false}, {"components", {component("Canvas")}}}));
    for (const char* id : {"Cmpltpanel", "Lospanel", "nextbtn", "trybtn"})
        objects.push_back(object(id, {{"active", false}}));
    for (const char* id : {"Checkpoints", "WinLose"})
        objects.push_back(object(id, {{"components", {component("Text")}}}));
    objects.push_back(object("particleWave", {{"position", {0, -100, 0}}}));
    for (const char* id : {"GirlBack", "GirlBackNew", "GirlSide", "GirlSideNew"})
        objects.push_back(object(id, {{"active", false}}));
    for (const char* id : {"seat1", "seat2", "seat3", "seat4"})
        objects.push_back(object(id));

    // Checkpoints run in a diagonal row: number 2 stands at (120, 0, 110). The step of 10 in x is
    // wider than the boxes, so the car can touch one without its neighbour.
    for (int k = 0; k < layout.checkpoints; ++k)
        objects.push_back(
            trigger("cube" + std::to_string(k), "Cubes", {100 + 10 * k, 0, 100 + 5 * k}, true));
    // Pick-up zone and passenger come as a pair; without them the level begins with its
    // checkpoints. Her four seats are the objects "seat1" to "seat4" made above.
    if (layout.pickup) {
        objects.push_back(trigger("pickup", "cubeget", {-100, 0, 0}, true));
        objects.push_back(
            trigger("girl", "girl", {-100, 0, 10}, true,
                    {component("Animator"), component("TargetAim", {{"CargirlGreen", "seat1"},
                                                                    {"CargirlArmy", "seat2"},
                                                                    {"CargirlBlue", "seat3"},
                                                                    {"CargirlArmy2", "seat4"}})}));
    }
    objects.push_back(trigger("dropoff", "cubegive", {0, 0, -100}, true));
    objects.push_back(trigger("water", "water", {100, 0, -100}, true));
    objects.push_back(trigger("shallow", "watereffect", {-100, 0, -100}, true));

    // The second stage: its own pick-up and drop-off, switched on by the placement behaviour.
    json stages = json::array();
    // Both zones of a stage are active themselves but sit under an inactive parent, so switching
    // on the parent brings them in together. The id prefix keeps the names of the six stages
    // apart.
    for (int k = 0; k < 6; ++k) {
        const std::string id = "stage" + std::to_string(k);
        objects.push_back(
            object(id, {{"active", false},
                        {"children",
                         {trigger(id + "pickup", "cubeget", {-200, 0, 0}, true),
                          trigger(id + "dropoff", "cubegive", {0, 0, -200}, true)}}}));
        stages.push_back(id);
    }
    // She is untagged, so a search for the tag "girl" finds the first passenger and not her. The
    // car reaches her through its girl2 field.
    objects.push_back(
        trigger("girl2", "Untagged", {-200, 0, 10}, layout.secondStage, {component("Animator")}));
    // The list hands the six stages over in order of their number, and the car's ExtraWala field
    // points to this object.
    objects.push_back(object(
        "placement", {{"components", {component("SoundScript", {{"levelSecond", stages}})}}}));

    // Gravity is off because the scene has no ground: the car would otherwise fall away from the
    // zones, which lie at height 0.
    objects.push_back(object(
        "car", {{"tag", "Player"},
                {"components",
                 {component("Rigidbody", {{"useGravity", false}}),
                  component("BoxCollider", {{"size", {2, 1.5, 4}}}), component("VehicleController"),
                  component("Player", {{"EndingCanvas", "EndingCanvas"},
                                       {"loadingCanvas", "loadingCanvas"},
                                       {"Cmpltpanel", "Cmpltpanel"},
                                       {"Lospanel", "Lospanel"},
                                       {"nextbtn", "nextbtn"},
                                       {"trybtn", "trybtn"},
                                       {"Checkpoints", "Checkpoints"},
                                       {"particleWave", "particleWave"},
                                       {"WinLose", "WinLose"},
                                       {"win", "win"},
                                       {"lose", "lose"},
                                       {"good", "good"},
                                       {"girl2", "girl2"},
                                       {"CoolWater", "CoolWater"},
                                       {"Enjoying", "Enjoying"},
                                       {"LetsGo", "LetsGo"},
                                       {"loseGirl", "loseGirl"},
                                       {"loseGirlDrop", "loseGirlDrop"},
                                       {"GirlBack", "GirlBack"},
                                       {"GirlSide", "GirlSide"},
                                       {"GirlBackNew", "GirlBackNew"},
                                       {"GirlSideNew", "GirlSideNew"},
                                       {"ExtraWala", "placement"}})}}}));
    return {{"objects", objects}};
}

}  // namespace level_test
