// environment_codes — the values stored under "env": which environment a visit of the level
// scene sets up.
//
// 0 (never written) means a numbered level. The environment screen stores one of the three
// codes; the level list stores 0 before it loads a numbered level, so a visit is either one or
// the other. The level table names environments by the enumerators' lower-case names.
#pragma once

#include <cstdint>

namespace game {

enum class Environment : int32_t {
    None = 0,    // a numbered level
    City = 1,    // the city environment
    Desert = 2,  // the desert environment
    Forest = 3,  // the forest environment
};

// The environment stored under "env"; None for any value that names none.
constexpr Environment environmentFromCode(int32_t code) {
    return code >= 1 && code <= 3 ? static_cast<Environment>(code) : Environment::None;
}

constexpr int32_t codeOf(Environment e) {
    return static_cast<int32_t>(e);
}

}  // namespace game
