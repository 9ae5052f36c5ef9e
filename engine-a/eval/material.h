// The material part of the evaluation: the balance of both sides' material
// blended by the game phase, and the scale that the positional part is
// multiplied by, for material configurations that are hard to win. Special
// configurations found in the special-material table override both.
#pragma once

#include "board/position.h"
#include "eval/material_special.h"

namespace varnok {

// White's material in 96ths of a tenth, already multiplied by the scale it
// stores in `scale`. Reads and fills the position's material cache.
template <class Bits>
int materialEvaluate(const Position& pos, double& scale);

}  // namespace varnok
