// settings_keys — every key the game and its services keep in the settings store.
//
// This is the single table of persisted state: progress, unlocks, the chosen vehicle and
// colour, the sound switch, the privacy consent, the ad-removal flag and first-run markers.
// Keys are case-sensitive. A key never written reads 0. Everything is a 32-bit integer except
// "MusicVolume" and "SoundVolume", which are written as floats.
#pragma once

namespace game::keys {

// Progress and level choice.
inline constexpr const char* kLevelNumber = "LevelNumber";  // current numbered level, 1..35
inline constexpr const char* kLockCity = "lockCity";        // highest numbered/city level reached
inline constexpr const char* kLockDesert = "lockDesert";    // highest desert level reached
inline constexpr const char* kLockForest = "lockForest";    // highest forest level reached
inline constexpr const char* kLevelCity = "levelCity";      // chosen city level, 0 free driving
inline constexpr const char* kLevelDesert = "levelDesert";  // chosen desert level, 0 free driving
inline constexpr const char* kLevelForest = "levelForest";  // chosen forest level, 0 free driving
inline constexpr const char* kEnv = "env";                  // 1 city, 2 desert, 3 forest

// Vehicle and colour.
inline constexpr const char* kPlayer = "player";            // 0 Jeep, 1 SUV, 2 Prado, 3 RangeRover
inline constexpr const char* kSuv = "SUV";                  // SUV unlocked (1) or not (0)
inline constexpr const char* kPrado = "Prado";              // Prado unlocked
inline constexpr const char* kRangeRover = "RangeRover";    // RangeRover unlocked
inline constexpr const char* kBuyCar = "buyCar";            // car on show in the chooser, 0..3
inline constexpr const char* kBusNumber = "BusNumber";      // chosen bus, 0..4
inline constexpr const char* kCarColor = "CarColor";        // colour code 1..5
inline constexpr const char* kBlueExtra = "blueExtra";      // extra-colour mark 0, 1 or 2
inline constexpr const char* kBrownExtra = "brownExtra";    // extra-colour mark
inline constexpr const char* kRedExtra = "redExtra";        // extra-colour mark
inline constexpr const char* kSilverExtra = "SilverExtra";  // extra-colour mark

// Options, consent and markers.
inline constexpr const char* kSoundOnOff = "SoundOnOff";        // 0 sound on, 1 off
inline constexpr const char* kPrivacy = "Privacy";              // 1 consent given
inline constexpr const char* kMusicVolume = "MusicVolume";      // float 1.0 at the consent panel
inline constexpr const char* kSoundVolume = "SoundVolume";      // float 1.0 at the consent panel
inline constexpr const char* kControll = "Controll";            // 0 at the consent panel
inline constexpr const char* kGameFirstTime = "GameFirstTime";  // 1 once the intro played
inline constexpr const char* kDestroyBackground = "DestroyBackground";  // 1 on leaving a level
inline constexpr const char* kAds = "Ads";                              // 1 once ads were removed
inline constexpr const char* kGameStarted = "GameStarted";  // 1 once first start was reported
inline constexpr const char* kMode = "Mode";                // analytics game mode
inline constexpr const char* kLevel = "level";              // analytics level index
inline constexpr int kModePassenger = 0;                    // "Mode" of the numbered levels
inline constexpr int kModeFree = 1;  // "Mode" of the environment levels and free driving
inline constexpr const char* kWatchedVideos = "WatchedVideos";  // rewarded-video ladder position
inline constexpr const char* kFullScreen = "FullScreen";        // 1 full screen, else a window

// All thirty-two, for tools and tests that check the store holds nothing else.
inline constexpr const char* kAll[] = {kLevelNumber,   kLockCity,
                                       kLockDesert,    kLockForest,
                                       kLevelCity,     kLevelDesert,
                                       kLevelForest,   kEnv,
                                       kPlayer,        kSuv,
                                       kPrado,         kRangeRover,
                                       kBuyCar,        kBusNumber,
                                       kCarColor,      kBlueExtra,
                                       kBrownExtra,    kRedExtra,
                                       kSilverExtra,   kSoundOnOff,
                                       kPrivacy,       kMusicVolume,
                                       kSoundVolume,   kControll,
                                       kGameFirstTime, kDestroyBackground,
                                       kAds,           kGameStarted,
                                       kMode,          kLevel,
                                       kWatchedVideos, kFullScreen};
static_assert(sizeof(kAll) / sizeof(kAll[0]) == 32);

}  // namespace game::keys
