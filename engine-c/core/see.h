// The sign-only static exchange test.
#pragma once

#include "types.h"

namespace tovek {

// True if the move (a capture, or a step onto a square the enemy may take
// on) does not lose material in the exchange on its destination.
bool see_ok(MoveCode m);

}  // namespace tovek
