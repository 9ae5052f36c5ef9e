// The position key that opening books in the Polyglot format are sorted by.
// It is not the engine's own key: books made by other programs must match.
#pragma once

#include "board/position.h"

namespace varnok {

Key bookKey(const Position& pos);

}  // namespace varnok
