// The game since the last set-up. It lives on the board's state stack, whose
// records each keep the move made from them, so the moves that "undo" and
// "remove" take back are exactly the moves that were made.
#pragma once

#include "types.h"

namespace tovek {

// Above this many plies the game keeps only its newest KeptPlies: the stack
// needs room for the deepest search above the game, and the rules that look
// back (repetition, fifty moves) never need more than 100 plies.
constexpr int MaxGamePlies = 1000;
constexpr int KeptPlies = 200;

// Makes m as a game move; false, with the position unchanged, when make
// refuses it.
bool play_game_move(MoveCode m);
// Takes back the last game move; false when the game holds none.
bool take_back_game_move();

}  // namespace tovek
