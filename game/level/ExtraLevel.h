// ExtraLevel — a marker the level scenes carry on some objects; it has no behaviour.
#pragma once

#include "engine/core/behaviour.h"

namespace game {

class ExtraLevel : public engine::Behaviour {};

}  // namespace game
