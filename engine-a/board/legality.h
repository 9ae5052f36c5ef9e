// Whether a pseudo-legal move leaves its own king attacked, answered on the
// parent without making the move. A node that asks for many moves first
// works out its king's shield (check and pins) once; most moves are then
// settled by a single mask test.
#pragma once

#include "board/attacks.h"

namespace varnok {

// Whether the mover's king would be attacked after the non-castling move m:
// the answer isKingAttackedFast gives on the position after makeMove, worked
// out on the parent without building the child.
inline bool leavesKingAttacked(const Position& pos, Move m) {
    const Color us = pos.sideToMove();
    const int from = fromSquare(m), to = toSquare(m);
    int ksq = pos.kingSquare(us);
    if (ksq == SquareCount) return false;
    if (ksq == from) ksq = to;
    const int captured = kindOf(m) == EnPassant ? (from & ~7) | (to & 7) : to;
    const Bitboard occupied = ((pos.occupied ^ squareBB(from)) & ~squareBB(captured)) | squareBB(to);
    return isSquareAttacked(pos, ksq, ~us, occupied, ~squareBB(captured));
}

// The side to move's king before its move: where it stands, whether it is in
// check, and the own pieces that alone stand between it and an enemy slider.
struct KingShield {
    int kingSquare;
    bool inCheck;
    Bitboard pinned;
};

inline KingShield kingShield(const Position& pos) {
    const Color us = pos.sideToMove(), them = ~us;
    const int ksq = pos.kingSquare(us);
    if (ksq == SquareCount) return {ksq, false, 0};
    Bitboard pinned = 0;
    const Bitboard snipers = (rookRays[ksq] & (pos.pieces(them, Rook) | pos.pieces(them, Queen))) |
                             (bishopRays[ksq] & (pos.pieces(them, Bishop) | pos.pieces(them, Queen)));
    for (Bitboard b = snipers; b;) {
        const Bitboard between = betweenBB[popLowest(b) * 64 + ksq] & pos.occupied;
        if (between && !(between & (between - 1))) pinned |= between & pos.byColour(us);
    }
    return {ksq, isKingAttackedFast(pos, us), pinned};
}

// The same answer as leavesKingAttacked(pos, m) for a non-castling move m.
// Out of check, a move of a piece that shields nothing cannot expose the
// king, and a pinned piece may only move along its pin line; king moves, en
// passant (two pieces leave one rank) and evasions take the full test.
inline bool leavesKingAttacked(const Position& pos, const KingShield& shield, Move m) {
    const int from = fromSquare(m);
    if (shield.inCheck || from == shield.kingSquare || kindOf(m) == EnPassant) return leavesKingAttacked(pos, m);
    if (!(shield.pinned & squareBB(from))) return false;
    const int to = toSquare(m), ksq = shield.kingSquare;
    return !(betweenBB[ksq * 64 + to] & squareBB(from)) && !(betweenBB[ksq * 64 + from] & squareBB(to));
}

}  // namespace varnok
