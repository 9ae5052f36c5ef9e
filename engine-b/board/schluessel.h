// Hash keys and the material key. The two 448-entry key tables follow a fixed
// layout: 64-127 pawns by square, 128 + 64 * (kind - 2) + square for knights
// to kings; entries 0-15 of the white table are the castling keys and
// entries 0-63 of the black table the en-passant keys.
#pragma once

#include "typen.h"

namespace halveric {

extern std::uint64_t SchluesselWeiss[448];
extern std::uint64_t SchluesselSchwarz[448];

inline constexpr std::uint64_t SchwarzAmZug = 0xD00FAFFEFEAF0FD0ULL;

void initialisiereSchluessel();

inline std::uint64_t figurSchluessel(int seite, int art, int feld) {
    const std::uint64_t* tabelle = seite == Weiss ? SchluesselWeiss : SchluesselSchwarz;
    return art == Bauer ? tabelle[64 + feld] : tabelle[128 + 64 * (art - 2) + feld];
}
inline std::uint64_t rochadeSchluessel(int rechte) { return SchluesselWeiss[rechte]; }
inline std::uint64_t epSchluessel(int feld) { return SchluesselSchwarz[feld]; }

// Material key multipliers by side and kind (index 1-6).
inline constexpr std::uint64_t MaterialFaktor[2][7] = {
    {0, 0x40237DF8ULL, 0x2403FEAACULL, 0x18C03ED605ULL, 0x11040035AEEULL, 0xBB2C0279264ULL, 0},
    {0, 0x74FB802AD4FBULL, 0x41CD7801E8C58ULL, 0x2D3D4280171CB6ULL, 0x1F1A1DB8015E664ULL, 0x1561F46E803A8B43ULL, 0},
};
inline constexpr std::uint64_t UngleicheLaeuferTerm = 0x201FB33DULL;

// The opposite-bishops term from the four bits: white has a bishop on a light
// square, on a dark one, black likewise.
inline std::uint64_t ungleicheLaeufer(Bitboard weisseLaeufer, Bitboard schwarzeLaeufer) {
    // Set exactly when each side has bishops of one square colour only, and the colours differ.
    constexpr std::uint16_t Tabelle = (1u << 0b1001) | (1u << 0b0110);
    unsigned index = (weisseLaeufer & HelleFelder ? 1u : 0u) | (weisseLaeufer & ~HelleFelder ? 2u : 0u) |
                     (schwarzeLaeufer & HelleFelder ? 4u : 0u) | (schwarzeLaeufer & ~HelleFelder ? 8u : 0u);
    return (Tabelle >> index) & 1 ? UngleicheLaeuferTerm : 0;
}

}  // namespace halveric
