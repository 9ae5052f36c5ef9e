// Opening knowledge is kept for White to move: a position with Black to move
// stands for its colour-mirrored twin, and its moves for the mirrored moves
// (the rows of origin and target reflected, which XOR 0xE38 does).
#pragma once

#include <cstdint>

#include "board/stellung.h"

namespace halveric {

inline constexpr Zug_t ZugSpiegel = 0xE38;

// The key of the White-to-move form of the position.
inline std::uint64_t normierterSchluessel(const Stellung_t& st) {
    return berechneSchluessel(st.amZug == Weiss ? st : spiegeln(st));
}

// A move of the position in its White-to-move form, and back.
inline Zug_t normierterZug(const Stellung_t& st, Zug_t z) { return st.amZug == Weiss ? z : Zug_t(z ^ ZugSpiegel); }
inline Zug_t gespielterZug(const Stellung_t& st, Zug_t z) { return normierterZug(st, z); }

}  // namespace halveric
