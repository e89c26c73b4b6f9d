// vehicle_choice — what the stored "player" value means: one of the four cars or a bus.
//
// The car page stores 0 to 3; the bus page stores 4 plus the bus index (and the index itself
// in "BusNumber"), so "player" always holds the last choice of either page and a store
// written before buses could be driven still reads as the same car.
#pragma once

#include <cstdint>

namespace game {

inline constexpr int32_t kCarCount = 4;                // Jeep, SUV, Prado, RangeRover
inline constexpr int32_t kBusCount = 5;                // the buses of the bus page
inline constexpr int32_t kFirstBusChoice = kCarCount;  // "player" value of bus 0

// The "player" value that chooses bus `bus` (0 to 4).
constexpr int32_t busChoice(int32_t bus) {
    return kFirstBusChoice + bus;
}
// The bus index a "player" value chooses, or -1 when it chooses no bus.
constexpr int32_t busOfChoice(int32_t player) {
    return player >= kFirstBusChoice && player < kFirstBusChoice + kBusCount
               ? player - kFirstBusChoice
               : -1;
}

}  // namespace game
