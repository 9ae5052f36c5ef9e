// Bitboard constants and the bit helpers every board routine uses.
#pragma once

#include <bit>

#include "board/types.h"

namespace varnok {

constexpr Bitboard FileABB = 0x0101010101010101ULL;
constexpr Bitboard FileHBB = FileABB << 7;
constexpr Bitboard Rank1BB = 0xFFULL;
constexpr Bitboard Rank2BB = Rank1BB << 8;
constexpr Bitboard Rank7BB = Rank1BB << 48;
constexpr Bitboard Rank8BB = Rank1BB << 56;

// Bit s set for square s; filled by initSquareMasks() during start-up.
extern Bitboard squareMask[SquareCount];
void initSquareMasks();

inline int popCount(Bitboard b) { return std::popcount(b); }
inline int lowestSquare(Bitboard b) { return std::countr_zero(b); }
inline int popLowest(Bitboard& b) {
    const int s = std::countr_zero(b);
    b &= b - 1;
    return s;
}

// The second and seventh rank as seen by each colour.
constexpr Bitboard secondRank(Color c) { return c == White ? Rank2BB : Rank1BB << 48; }
constexpr Bitboard seventhRank(Color c) { return c == White ? Rank7BB : Rank2BB; }

template <Color C>
constexpr Bitboard pawnAttacksBB(Bitboard pawns) {
    if constexpr (C == White)
        return ((pawns << 7) & ~FileHBB) | ((pawns << 9) & ~FileABB);
    else
        return ((pawns >> 9) & ~FileHBB) | ((pawns >> 7) & ~FileABB);
}

inline Bitboard pawnAttacksBB(Color c, Bitboard pawns) {
    return c == White ? pawnAttacksBB<White>(pawns) : pawnAttacksBB<Black>(pawns);
}

}  // namespace varnok
