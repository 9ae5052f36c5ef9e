#include "see.h"

#include "board.h"

namespace tovek {

namespace {

constexpr int ExchangeValue[7] = {0, 1, 3, 3, 5, 10, 100};

// The least valuable piece of `attackers` (pawn first, king last).
Square least_valuable(Bitboard attackers, Color c, PieceType& type) {
    for (int t = Pawn; t <= King; ++t) {
        if (Bitboard b = attackers & board.pieces_of(c, PieceType(t))) {
            type = PieceType(t);
            return lsb(b);
        }
    }
    type = NoType;
    return 0;
}

// After a capture leaves the destination's attackers, only sliders behind
// it can join them: the pawns, knights and kings attacking a square do not
// depend on the occupancy.
Bitboard with_uncovered_sliders(Square to, Bitboard attackers, Bitboard occupied) {
    const Bitboard* p = board.pieces;
    const Bitboard queens = p[WhiteQueen] | p[BlackQueen];
    attackers |= (rook_attacks(to, occupied) & (p[WhiteRook] | p[BlackRook] | queens)) |
                 (bishop_attacks(to, occupied) & (p[WhiteBishop] | p[BlackBishop] | queens));
    return attackers & occupied;
}

}  // namespace

bool see_ok(MoveCode m) {
    const Square from = from_sq(m), to = to_sq(m);
    const int mover = type_of(board.mailbox[from]);
    const int captured = type_of(captured_of(m));
    if (mover == King || ExchangeValue[captured] >= ExchangeValue[mover]) return true;

    const Color us = color_of(board.mailbox[from]), them = ~us;
    // Removing a piece from the occupancy uncovers the slider behind it.
    Bitboard occupied = board.occupied() ^ square_bb(from);
    Bitboard attackers = attackers_to(to, occupied) & occupied;
    if (!(attackers & board.colours[them])) return true;
    int balance = ExchangeValue[captured] - ExchangeValue[mover];
    for (;;) {
        PieceType a;
        Square sa = least_valuable(attackers & board.colours[them], them, a);
        if (a == NoType) return true;
        if (balance + ExchangeValue[a] < 0) return false;
        occupied ^= square_bb(sa);
        attackers = with_uncovered_sliders(to, attackers, occupied);
        PieceType b;
        Square sb = least_valuable(attackers & board.colours[us], us, b);
        // The enemy's last capture stands: the balance is still negative.
        if (b == NoType) return false;
        balance += ExchangeValue[a] - ExchangeValue[b];
        if (balance >= 0) return true;
        occupied ^= square_bb(sb);
        attackers = with_uncovered_sliders(to, attackers, occupied);
    }
}

}  // namespace tovek
