// Bit tricks on 64-bit sets: lowest set bit by de Bruijn multiplication and
// population count by the parallel bit-count method.
#pragma once

#include "types.h"

namespace tovek {

inline constexpr int DeBruijnIndex[64] = {
    63,  0, 58,  1, 59, 47, 53,  2, 60, 39, 48, 27, 54, 33, 42,  3,
    61, 51, 37, 40, 49, 18, 28, 20, 55, 30, 34, 11, 43, 14, 22,  4,
    62, 57, 46, 52, 38, 26, 32, 41, 50, 36, 17, 19, 29, 10, 13, 21,
    56, 45, 25, 31, 35, 16,  9, 12, 44, 24, 15,  8, 23,  7,  6,  5,
};

// An empty set gives square 63; callers that may pass one only read from it.
constexpr Square lsb(Bitboard b) {
    return DeBruijnIndex[((b & (~b + 1)) * 0x07EDD5E59A4E28C2ull) >> 58];
}

constexpr Square pop_lsb(Bitboard& b) {
    Square s = lsb(b);
    b &= b - 1;
    return s;
}

constexpr int popcount(Bitboard b) {
    b = b - ((b >> 1) & 0x5555555555555555ull);
    b = (b & 0x3333333333333333ull) + ((b >> 2) & 0x3333333333333333ull);
    b = (b + (b >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return int((b * 0x0101010101010101ull) >> 56);
}

constexpr bool more_than_one(Bitboard b) { return (b & (b - 1)) != 0; }

}  // namespace tovek
