// OfflineAdDealer — the single holder of the cross-promotion catalogue.
//
// Owns: the promoted games (from the scene, replaced by the remote text of kind
// OfflineAdsData), their pictures, downloaded once per run after the remote texts were
// applied, the weights of the random draw and the share of failed-level screens that prefer
// the cross-promotion interstitial.
// Depends on: engine behaviours, sequences, HTTP and image decoding; RemoteSetup (the fetched
// flag); AdsDataManager (the interstitial-ready flag).
//
// Pictures come one at a time in catalogue order. A picture that fails (no answer, an error
// status, data that is not a picture, or a picture larger than kPictureBounds) is logged and
// left without a texture. A picture whose address is still empty after kAddressWaitRealSeconds
// is skipped, so the pictures after it and the weights still come.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/image_decode.h"
#include "engine/core/reflection_fwd.h"
#include "services/ads/Game_Cross_Promotion_Data.h"

namespace services {

class OfflineAdDealer : public engine::Behaviour {
public:
    OfflineAdDealer();
    ~OfflineAdDealer() override;
    void awake() override;
    void start() override;

    // The index of a game drawn by weight; 0 when there is none.
    int32_t GetRandomAd();
    // The game a draw of `r` (0 <= r < accumulatedFrequency) lands on: the first whose
    // running total is at least r, else 0.
    int32_t indexForDraw(double r) const;
    // Restarts the draws from a known seed (tests).
    void seedRandom(uint64_t seed) { random_.seed(seed); }

    // Reflected fields and the remote text's keys, under the names scene data uses.
    static void describe(engine::TypeBuilder<OfflineAdDealer>& type);

    static constexpr double kAddressWaitRealSeconds = 5.0;  // for an empty picture address
    static constexpr engine::ImageBounds kPictureBounds{2048, 2048};  // pixels, before decoding

    static inline OfflineAdDealer* Instance = nullptr;  // the live dealer
    float accumulatedFrequency = 0.0f;                  // total of all weights
    float corssPrmotionFrequencyOnFail = 0.0f;          // % of failed-level screens preferring it
    std::vector<Game_Cross_Promotion_Data> cross_Promotion_Data;  // the catalogue, draw order
    bool picturesDone = false;  // every picture was tried and the weights computed

private:
    engine::Sequence startUp();
    engine::Sequence downloadPicture(size_t game, size_t picture);
    void computeWeights();
    OfflineAdsData* picture(size_t game, size_t picture);

    std::mt19937_64 random_;  // draws in [0, 1)
    std::uniform_real_distribution<double> unit_{0.0, 1.0};
};

}  // namespace services
