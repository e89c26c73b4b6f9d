// scene_tags — every tag the game looks objects up by.
//
// Tags are set in the scene data (tools/levelgen writes them) and compared case-sensitively;
// an object the data leaves untagged carries "Untagged".
#pragma once

namespace game::tags {

inline constexpr const char* kPlayer = "Player";            // the vehicle the player drives
inline constexpr const char* kTraffic = "traffic";          // other road users the level moves
inline constexpr const char* kCheckpoint = "Cubes";         // a checkpoint still to pass
inline constexpr const char* kPickUp = "cubeget";           // the zone where the passenger waits
inline constexpr const char* kDropOff = "cubegive";         // the zone where the passenger leaves
inline constexpr const char* kGirl = "girl";                // the waiting passenger
inline constexpr const char* kWater = "water";              // deep water: the level is lost
inline constexpr const char* kWaterEffect = "watereffect";  // shallow water: splash and sound
inline constexpr const char* kGround = "zameen";            // ground the chase camera pulls in at

}  // namespace game::tags
