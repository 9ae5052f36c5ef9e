// The xboard game-end check.
#pragma once

namespace tovek {

// Tests the current position for mate, stalemate, threefold repetition, the
// fifty-move rule and insufficient material, in that order, and announces the
// first that holds ("1-0 {mate}", "1/2-1/2 {stalemate}", ...). True when the
// game has ended.
bool announce_game_end();

}  // namespace tovek
