/*
 * Plays and takes back game moves on the board's state stack.
 */
#include "game_history.h"

#include "board.h"

namespace tovek {

bool play_game_move(MoveCode m) {
    if (!make_move(m)) return false;
    // Dropping old records keeps stack room for a search.
    if (board.ply_from_root() >= MaxGamePlies) drop_oldest_records(KeptPlies + 1);
    return true;
}

bool take_back_game_move() {
    if (board.ply_from_root() == 0) return false;
    // The previous record holds the move made from it.
    unmake_move(board.st[-1].move);
    return true;
}

}  // namespace tovek
