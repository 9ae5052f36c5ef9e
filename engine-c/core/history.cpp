/*
 * Defines the history table and zeroes every counter on request.
 */
#include "history.h"

#include <cstring>

namespace tovek {

std::int32_t History[PieceCodes][64];

void clear_history() { std::memset(History, 0, sizeof History); }

}  // namespace tovek
