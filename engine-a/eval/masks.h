// Square sets and distances the evaluation reads, built at compile time.
// "Ahead" and "behind" are seen from the colour named: ahead of a white
// pawn is toward rank 8, ahead of a black one toward rank 1.
#pragma once

#include <array>

#include "board/bitboard.h"

namespace varnok::masks {

constexpr Bitboard LightSquares = 0x55AA55AA55AA55AAULL;

constexpr Bitboard fileBB(int f) { return FileABB << f; }
constexpr Bitboard rankBB(int r) { return Rank1BB << (8 * r); }

constexpr int relativeRank(Color c, int s) { return c == White ? rankOf(s) : 7 - rankOf(s); }
// The square as the other colour sees it: the board flipped top to bottom.
constexpr int flipRank(int s) { return s ^ 56; }

template <Color C>
constexpr Bitboard up(Bitboard b) { return C == White ? b << 8 : b >> 8; }
template <Color C>
constexpr Bitboard down(Bitboard b) { return C == White ? b >> 8 : b << 8; }
// One square toward the h-file and toward the a-file; nothing wraps.
constexpr Bitboard east(Bitboard b) { return (b << 1) & ~FileABB; }
constexpr Bitboard west(Bitboard b) { return (b >> 1) & ~FileHBB; }
constexpr Bitboard beside(Bitboard b) { return east(b) | west(b); }

// Every square on or ahead of a member of b on its file.
template <Color C>
constexpr Bitboard fillAhead(Bitboard b) {
    if constexpr (C == White) {
        b |= b << 8;
        b |= b << 16;
        return b | b << 32;
    } else {
        b |= b >> 8;
        b |= b >> 16;
        return b | b >> 32;
    }
}
template <Color C>
constexpr Bitboard fillBehind(Bitboard b) { return fillAhead<~C>(b); }

// The files holding a member of b, one bit per file (a-file = bit 0).
constexpr unsigned fileSet(Bitboard b) {
    b |= b >> 32;
    b |= b >> 16;
    b |= b >> 8;
    return unsigned(b & 0xFF);
}
// The squares of the files in an 8-bit file set.
constexpr Bitboard filesBB(unsigned files) { return (files & 0xFF) * FileABB; }

constexpr Bitboard adjacentFiles(int s) { return filesBB((0x5u << fileOf(s)) >> 1); }

// All squares on the ranks strictly ahead of s.
constexpr std::array<std::array<Bitboard, 64>, ColorCount> RanksAhead = [] {
    std::array<std::array<Bitboard, 64>, ColorCount> t{};
    for (int s = 0; s < 64; ++s) {
        t[White][s] = rankOf(s) == 7 ? 0 : ~Bitboard(0) << (8 * (rankOf(s) + 1));
        t[Black][s] = rankOf(s) == 0 ? 0 : ~Bitboard(0) >> (8 * (8 - rankOf(s)));
    }
    return t;
}();
constexpr Bitboard ranksAhead(Color c, int s) { return RanksAhead[c][s]; }
constexpr Bitboard ranksBehind(Color c, int s) { return ranksAhead(~c, s); }
constexpr Bitboard aheadOnFile(Color c, int s) { return ranksAhead(c, s) & fileBB(fileOf(s)); }
constexpr Bitboard behindOnFile(Color c, int s) { return ranksBehind(c, s) & fileBB(fileOf(s)); }

// The files that count as a king's surroundings: its own and the two beside
// it; for a king on the a-file the a- to c-files, on the h-file the g- and
// h-files only.
constexpr unsigned kingWindowFiles(int s) {
    constexpr std::array<std::uint8_t, 8> ByFile = {0x07, 0x07, 0x0E, 0x1C, 0x38, 0x70, 0xE0, 0xC0};
    return ByFile[fileOf(s)];
}

constexpr std::array<std::array<std::uint8_t, 64>, 64> Distance = [] {
    std::array<std::array<std::uint8_t, 64>, 64> d{};
    for (int a = 0; a < 64; ++a)
        for (int b = 0; b < 64; ++b) {
            const int df = fileOf(a) > fileOf(b) ? fileOf(a) - fileOf(b) : fileOf(b) - fileOf(a);
            const int dr = rankOf(a) > rankOf(b) ? rankOf(a) - rankOf(b) : rankOf(b) - rankOf(a);
            d[a][b] = std::uint8_t(df > dr ? df : dr);
        }
    return d;
}();

// The squares of the colour of s.
// The squares of the colour of s: all light squares, or every bit flipped.
constexpr Bitboard sameColourSquares(int s) { return LightSquares ^ (((LightSquares >> s) & 1) - 1); }

}  // namespace varnok::masks
