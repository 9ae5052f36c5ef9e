/*
 * Game-end tests on the shared board and its stack of state records. has_legal_move tries
 * generated moves until make_move accepts one, and the mate and stalemate tests pair it with the
 * check flag. The repetition and fifty-move tests walk back through the records while the moves
 * stay reversible.
 */
#include "rules.h"

#include "board.h"
#include "movegen.h"

namespace tovek {

bool has_legal_move() {
    MoveList list;
    generate_all(list);
    for (const MoveEntry& e : list) {
        if (make_move(e.move)) {
            // The accepted move is undone before returning.
            unmake_move(e.move);
            return true;
        }
    }
    return false;
}

bool is_checkmate() { return board.st->in_check && !has_legal_move(); }
bool is_stalemate() { return !board.st->in_check && !has_legal_move(); }

bool is_threefold_repetition() {
    const StateRecord* current = board.st;
    int earlier = 0;
    // p - 1 stands two plies before p; the record of p itself tells whether
    // the move into p (and so the step back past it) was reversible.
    for (const StateRecord* p = current; p - 2 >= board.stack; p -= 2) {
        if (!p->reversible || !(p - 1)->reversible) break;
        if ((p - 2)->key == current->key && ++earlier == 2) return true;
    }
    return false;
}

bool is_fifty_move_draw() {
    // Fewer than 100 records below the current one cannot span 100 plies.
    if (board.st - board.stack < 100) return false;
    for (const StateRecord* p = board.st; p > board.st - 100; --p)
        if (!p->reversible) return false;
    return true;
}

bool is_insufficient_material() {
    const Bitboard* p = board.pieces;
    if (p[WhitePawn] | p[BlackPawn] | p[WhiteRook] | p[BlackRook] | p[WhiteQueen] | p[BlackQueen])
        return false;
    const int pieces = popcount(board.occupied());
    if (pieces <= 3) return true;
    if (pieces != 4 || popcount(p[WhiteBishop]) != 1 || popcount(p[BlackBishop]) != 1) return false;
    // Gives the square's colour parity. Square 0 gives 0 and square 9 gives (9+1)%2 = 0, the same
    // colour.
    auto colour = [](Square s) { return (s + s / 8) % 2; };
    return colour(lsb(p[WhiteBishop])) == colour(lsb(p[BlackBishop]));
}

}  // namespace tovek
