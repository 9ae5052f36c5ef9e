// The search's report lines.
#pragma once

#include "types.h"

namespace tovek {

// One thinking line (UCI or xboard form by the settings), only while the
// post switch is on; to the output and the log.
void print_thinking(int depth, int score, MoveCode move);
// UCI only, output only: the start of an iteration and the move being searched.
void print_iteration_start(int depth);
void print_current_move(MoveCode move, int number);

}  // namespace tovek
