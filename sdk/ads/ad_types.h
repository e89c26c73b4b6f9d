// ad_types — the plain values of the local ad network: requests, sizes, positions, errors,
// paid-event values, rewards and the initialisation status.
//
// Depends on: the standard library only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sdk::ads {

// What a load asks for; keywords only steer targeting.
struct AdRequest {
    std::vector<std::string> keywords;  // in the order they were added

    // The keyword the network's sample code adds to its test requests.
    static constexpr const char* kSampleKeyword = "local-ads-sample";
};

enum class TagForChildDirectedTreatment : int32_t { Unspecified = -1, False = 0, True = 1 };

// Applies to every later request.
struct RequestConfiguration {
    TagForChildDirectedTreatment tagForChildDirectedTreatment =
        TagForChildDirectedTreatment::Unspecified;  // how children's data is treated
    std::vector<std::string> testDeviceIds;         // devices that get test ads
};

// This machine's device identifier as the network sees it.
inline constexpr const char* kThisDeviceId = "SIMULATOR";

enum class AdapterState : int32_t { NotReady = 0, Ready = 1 };

struct AdapterStatus {
    AdapterState initializationState = AdapterState::NotReady;  // ready to serve
    std::string description;                                    // free text
};

// Handed to the initialisation callback; absent when initialisation failed.
struct InitializationStatus {
    std::map<std::string, AdapterStatus> adapterStatusMap;  // by adapter name
};

const char* adapterStateName(AdapterState state);

// A banner's size in density-independent pixels.
struct AdSize {
    enum class Kind : int32_t { Standard, MediumRectangle, Custom, AnchoredAdaptive };
    Kind kind = Kind::Standard;
    int width = 320;  // 0 for anchored adaptive until the screen is known
    int height = 50;

    static AdSize Banner() { return {Kind::Standard, 320, 50}; }
    static AdSize MediumRectangle() { return {Kind::MediumRectangle, 300, 250}; }
    static AdSize Custom(int width, int height) { return {Kind::Custom, width, height}; }
    // Full width of the screen in the current orientation; the height follows the width.
    static AdSize AnchoredAdaptive(int widthDp);
};

enum class AdPosition : int32_t { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

enum class ScreenOrientation : int32_t { Portrait, LandscapeLeft, LandscapeRight };

// The application moving between background and foreground.
enum class AppState : int32_t { Background = 0, Foreground = 1 };

const char* appStateName(AppState state);

struct AdError {
    std::string message;  // readable cause
};

// Revenue of one impression.
struct AdValue {
    std::string currencyCode;  // ISO 4217
    int64_t value = 0;         // micros of the currency
};

struct Reward {
    std::string type;     // what the game grants
    double amount = 0.0;  // how much
};

}  // namespace sdk::ads
