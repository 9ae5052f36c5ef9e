// The two ways the evaluation counts and scans square sets. The whole
// evaluation is built once with each and picks one per call from the
// processor's POPCNT flag; both must give the same result everywhere.
#pragma once

#include <array>
#include <bit>

#include "board/types.h"

namespace varnok {

namespace fold {

constexpr std::uint32_t Multiplier = 0x78291ACF;

// b ^ (b - 1) keeps the lowest set bit and everything below it; folded to 32
// bits and multiplied, its top six bits tell the 64 such words apart.
constexpr int index(Bitboard lowBits) {
    const auto folded = std::uint32_t(lowBits) ^ std::uint32_t(lowBits >> 32);
    return int((folded * Multiplier) >> 26);
}

constexpr std::array<std::uint8_t, 64> Square = [] {
    std::array<std::uint8_t, 64> table{};
    for (int s = 0; s < 64; ++s) {
        const Bitboard b = Bitboard(1) << s;
        table[index(b ^ (b - 1))] = std::uint8_t(s);
    }
    return table;
}();

}  // namespace fold

// Without processor support: the classic parallel bit count, and the lowest
// set bit found by folding.
struct SoftwareBits {
    static constexpr int count(Bitboard b) {
        b -= (b >> 1) & 0x5555555555555555ULL;
        b = (b & 0x3333333333333333ULL) + ((b >> 2) & 0x3333333333333333ULL);
        b = (b + (b >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
        return int((b * 0x0101010101010101ULL) >> 56);
    }
    // b must not be empty.
    static constexpr int lowest(Bitboard b) { return fold::Square[fold::index(b ^ (b - 1))]; }
};

static_assert([] {
    for (int s = 0; s < 64; ++s)
        if (SoftwareBits::lowest(Bitboard(1) << s | Bitboard(1) << 63) != s) return false;
    return true;
}(), "the folding hash must tell every square apart");

// With processor support: the POPCNT and bit-scan instructions.
struct HardwareBits {
    static int count(Bitboard b) {
#if defined(__x86_64__)
        // Written out so the instruction is used without building the whole
        // program for processors that have it.
        Bitboard n;
        asm("popcntq %1, %0" : "=r"(n) : "rm"(b) : "cc");
        return int(n);
#else
        return std::popcount(b);
#endif
    }
    // b must not be empty.
    static int lowest(Bitboard b) { return std::countr_zero(b); }
};

// Clears the lowest set bit of b and returns its square.
template <class Bits>
inline int popLowest(Bitboard& b) {
    const int s = Bits::lowest(b);
    b &= b - 1;
    return s;
}

}  // namespace varnok
