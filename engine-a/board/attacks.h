// Attack tables and the attack tests. Slider attacks are fixed-shift magic
// lookups into one shared table: one multiplication, one shift, one read.
#pragma once

#include "board/magic_constants.h"
#include "board/position.h"

namespace varnok {

struct Magic {
    Bitboard mask;
    Bitboard multiplier;
    std::uint32_t offset;
};

constexpr int RookShift = 52;
constexpr int BishopShift = 55;

extern Bitboard knightAttacks[SquareCount];
extern Bitboard kingAttacks[SquareCount];
extern Bitboard rookRays[SquareCount];
extern Bitboard bishopRays[SquareCount];
extern Bitboard queenRays[SquareCount];
// Squares strictly between from and to on a shared line, indexed by the low
// 12 bits of a move (from * 64 + to); 0 when they share none.
extern Bitboard betweenBB[SquareCount * SquareCount];
extern Magic rookMagics[SquareCount];
extern Magic bishopMagics[SquareCount];
extern Bitboard sliderAttacks[magic::SharedTableSize];

// Fills every table above; called once during start-up.
void initAttacks();

inline Bitboard bishopAttacks(int s, Bitboard occupied) {
    const Magic& m = bishopMagics[s];
    return sliderAttacks[(((occupied & m.mask) * m.multiplier) >> BishopShift) + m.offset];
}

inline Bitboard rookAttacks(int s, Bitboard occupied) {
    const Magic& m = rookMagics[s];
    return sliderAttacks[(((occupied & m.mask) * m.multiplier) >> RookShift) + m.offset];
}

inline Bitboard queenAttacks(int s, Bitboard occupied) { return bishopAttacks(s, occupied) | rookAttacks(s, occupied); }

// The attacks of a knight, bishop, rook, queen or king on s.
template <PieceType Pt>
inline Bitboard pieceAttacks(int s, Bitboard occupied) {
    static_assert(Pt >= Knight && Pt <= King);
    if constexpr (Pt == Knight) return knightAttacks[s];
    else if constexpr (Pt == Bishop) return bishopAttacks(s, occupied);
    else if constexpr (Pt == Rook) return rookAttacks(s, occupied);
    else if constexpr (Pt == Queen) return queenAttacks(s, occupied);
    else return kingAttacks[s];
}

// Every square the pieces of colour c attack, with all pieces as blockers.
Bitboard attacksOf(const Position& pos, Color c);

// Whether the king of colour c stands on a square the other colour attacks.
// A colour without a king is never in check.
bool isKingAttacked(const Position& pos, Color c);

// Whether colour e attacks square s, with `occupied` as the blockers and
// only e's pieces on `alive` counted (so a capture can be looked through).
inline bool isSquareAttacked(const Position& pos, int s, Color e, Bitboard occupied, Bitboard alive) {
    if (knightAttacks[s] & pos.pieces(e, Knight) & alive) return true;
    if (bishopAttacks(s, occupied) & (pos.pieces(e, Bishop) | pos.pieces(e, Queen)) & alive) return true;
    if (rookAttacks(s, occupied) & (pos.pieces(e, Rook) | pos.pieces(e, Queen)) & alive) return true;
    if (pawnAttacksBB(~e, squareBB(s)) & pos.pieces(e, Pawn) & alive) return true;
    return kingAttacks[s] & pos.pieces(e, King);
}

// The same answer as isKingAttacked from the king's square outwards, without
// the whole map; the search asks it after every move.
inline bool isKingAttackedFast(const Position& pos, Color c) {
    const int ksq = pos.kingSquare(c);
    return ksq != SquareCount && isSquareAttacked(pos, ksq, ~c, pos.occupied, ~Bitboard(0));
}

}  // namespace varnok
