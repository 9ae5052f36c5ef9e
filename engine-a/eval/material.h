// The material part of the evaluation: the balance of both sides' material
// blended by the game phase, and the scale that the positional part is
// multiplied by, for material configurations that are hard to win. Special
// configurations found in the special-material table override both.
#pragma once

#include <cstdint>

#include "board/position.h"

namespace varnok {

// Scores a special ending from White's view in tenths and sets the scale.
using EndingEvaluator = int (*)(const Position& pos, double& scale);

struct MaterialSpecialEntry {
    std::uint32_t keyLow;
    std::uint32_t keyHigh;
    // From White's view, in tenths.
    std::int32_t score;
    std::uint32_t spare;
    double scale;
    EndingEvaluator evaluator;
    std::uint32_t spare2;
};

// Indexed by the low 16 bits of the material key; an entry counts only when
// both key words match.
constexpr int MaterialSpecialTableSize = 65536;
extern MaterialSpecialEntry materialSpecialTable[MaterialSpecialTableSize];

// Builds the special-material table at start-up. It holds no configuration
// yet: the ending rules fill it once they exist.
void buildMaterialSpecialTable();

// White's material in 96ths of a tenth, already multiplied by the scale it
// stores in `scale`. Reads and fills the position's material cache.
template <class Bits>
int materialEvaluate(const Position& pos, double& scale);

}  // namespace varnok
