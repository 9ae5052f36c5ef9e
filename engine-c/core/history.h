// The search's history table: success counts of quiet moves by (moving piece,
// destination). The quiet-move generator scores its moves from it.
#pragma once

#include "types.h"

namespace tovek {

extern std::int32_t History[PieceCodes][64];

void clear_history();

}  // namespace tovek
