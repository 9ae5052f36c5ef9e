// Square sets the evaluation reads: files, neighbouring files, the squares in
// front of a square and the passed-pawn spans, all from a side's point of view.
#pragma once

#include <array>
#include <cstdlib>

#include "board/typen.h"

namespace halveric {

// Rank counted from the side's own back rank: 0 for its first rank, 7 for its last.
constexpr int relativeReihe(int seite, int feld) { return seite == Weiss ? reiheVon(feld) : 7 - reiheVon(feld); }

constexpr int abstand(int a, int b) {
    const int dl = linieVon(a) > linieVon(b) ? linieVon(a) - linieVon(b) : linieVon(b) - linieVon(a);
    const int dr = reiheVon(a) > reiheVon(b) ? reiheVon(a) - reiheVon(b) : reiheVon(b) - reiheVon(a);
    return dl > dr ? dl : dr;
}

inline constexpr auto LinienMaske = [] {
    std::array<Bitboard, 8> t{};
    for (int l = 0; l < 8; ++l) t[l] = LinieA << l;
    return t;
}();

inline constexpr auto Nachbarlinien = [] {
    std::array<Bitboard, 8> t{};
    for (int l = 0; l < 8; ++l) t[l] = (l > 0 ? LinieA << (l - 1) : 0) | (l < 7 ? LinieA << (l + 1) : 0);
    return t;
}();

// All squares of the ranks in front of the square's rank, from the side's view.
inline constexpr auto RaumVorne = [] {
    std::array<std::array<Bitboard, 64>, 2> t{};
    for (int s = 0; s < 2; ++s)
        for (int f = 0; f < 64; ++f)
            for (int g = 0; g < 64; ++g)
                if (relativeReihe(s, g) > relativeReihe(s, f)) t[s][f] |= bit(g);
    return t;
}();

// The squares in front of a square on its own file.
inline constexpr auto VorneSpalte = [] {
    std::array<std::array<Bitboard, 64>, 2> t{};
    for (int s = 0; s < 2; ++s)
        for (int f = 0; f < 64; ++f) t[s][f] = RaumVorne[s][f] & LinienMaske[linieVon(f)];
    return t;
}();

// A pawn is passed when no enemy pawn stands in this span.
inline constexpr auto Freibauernspanne = [] {
    std::array<std::array<Bitboard, 64>, 2> t{};
    for (int s = 0; s < 2; ++s)
        for (int f = 0; f < 64; ++f)
            t[s][f] = RaumVorne[s][f] & (LinienMaske[linieVon(f)] | Nachbarlinien[linieVon(f)]);
    return t;
}();

// The square one step ahead of a square from the side's view (no wrap checks: callers stay on the board).
constexpr int vor(int seite, int feld) { return seite == Weiss ? feld - 8 : feld + 8; }

// The side's n-th rank (0 = its first) as a set.
constexpr Bitboard relativeReiheMaske(int seite, int n) { return Reihe1 >> (8 * (seite == Weiss ? n : 7 - n)); }

}  // namespace halveric
