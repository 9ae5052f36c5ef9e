// The random numbers behind the three position keys. They come from a
// fixed-seed generator at compile time, so every build and every run shares
// them (transposition entries and the book depend on that).
#pragma once

#include <array>

#include "board/types.h"

namespace varnok {

namespace keys {

constexpr std::uint64_t splitMix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

template <std::size_t N>
constexpr std::array<Key, N> randomKeys(std::uint64_t seed) {
    std::array<Key, N> out{};
    for (auto& k : out) k = splitMix(seed);
    return out;
}

constexpr int KindCount = 8;

// Laid out as [colour][kind 0..7][square]. Kinds 1..6 are pieces; [White][0][0]
// and [White][0][1] are the side-to-move keys, [Black][0][s] the en-passant
// key of target square s.
constexpr auto PieceKeys = randomKeys<int(ColorCount) * KindCount * SquareCount>(0x5641524E4F4B3031ULL);
// Only pawns and kings have pawn-king keys; the other kinds' entries are 0,
// so a move of any piece may XOR its entry in.
constexpr auto PawnKingKeys = [] {
    auto k = randomKeys<int(ColorCount) * KindCount * SquareCount>(0x5641524E4F4B3032ULL);
    for (int c = 0; c < ColorCount; ++c)
        for (int kind = 0; kind < KindCount; ++kind)
            if (kind != Pawn && kind != King)
                for (int s = 0; s < SquareCount; ++s) k[(c * KindCount + kind) * SquareCount + s] = 0;
    return k;
}();
constexpr auto CastleKeys = randomKeys<64>(0x5641524E4F4B3033ULL);
// [colour][type][bishop square colour]; kings have none.
constexpr auto MaterialConstants = randomKeys<int(ColorCount) * int(PieceTypeCount) * 2>(0x5641524E4F4B3034ULL);

}  // namespace keys

constexpr Key pieceKey(Color c, int kind, int s) { return keys::PieceKeys[(c * keys::KindCount + kind) * SquareCount + s]; }
constexpr Key pawnKingKey(Color c, int kind, int s) { return keys::PawnKingKeys[(c * keys::KindCount + kind) * SquareCount + s]; }
constexpr Key sideToMoveKey(Color c) { return pieceKey(White, 0, c); }
constexpr Key enPassantKey(int s) { return pieceKey(Black, 0, s); }

// Bishops are counted by the colour of their square; a1 is dark.
constexpr Key materialConstant(Color c, PieceType pt, int s) {
    const int lightSquare = pt == Bishop ? ((fileOf(s) + rankOf(s)) & 1) : 0;
    return pt == King ? 0 : keys::MaterialConstants[(int(c) * int(PieceTypeCount) + int(pt)) * 2 + lightSquare];
}

// The six squares whose castleBlock state selects the castling key.
constexpr Bitboard CastleCorners = squareBB(A1) | squareBB(E1) | squareBB(H1) | squareBB(A8) | squareBB(E8) | squareBB(H8);

constexpr Key castleKey(Bitboard castleBlock) {
    return keys::CastleKeys[((castleBlock & CastleCorners) * 0x218140848E040125ULL) >> 58];
}

}  // namespace varnok
