// Attack tables: knight, king and pawn steps, the squares between and on a line
// through two squares, and magic lookups for the sliding pieces.
#pragma once

#include "typen.h"

namespace halveric {

struct Magie {
    Bitboard maske;
    Bitboard faktor;
    const Bitboard* tabelle;
    unsigned verschiebung;
    unsigned index(Bitboard belegt) const { return unsigned(((belegt & maske) * faktor) >> verschiebung); }
};

extern Bitboard SpringerAngriffe[64];
extern Bitboard KoenigAngriffe[64];
extern Bitboard BauernAngriffe[2][64];
// Squares strictly between two squares on a common line, else 0.
extern Bitboard Zwischen[64][64];
// The whole line (rank, file or diagonal) through two squares, else 0.
extern Bitboard Linie[64][64];
extern Magie TurmMagie[64];
extern Magie LaeuferMagie[64];

// Builds every table once; safe to call more than once.
void initialisiereBitboards();

inline Bitboard turmAngriffe(int feld, Bitboard belegt) {
    const Magie& m = TurmMagie[feld];
    return m.tabelle[m.index(belegt)];
}
inline Bitboard laeuferAngriffe(int feld, Bitboard belegt) {
    const Magie& m = LaeuferMagie[feld];
    return m.tabelle[m.index(belegt)];
}
inline Bitboard dameAngriffe(int feld, Bitboard belegt) {
    return turmAngriffe(feld, belegt) | laeuferAngriffe(feld, belegt);
}

// Pawn shifts towards the opponent, without wrapping across the a/h files.
template <int Seite>
constexpr Bitboard bauernSchlagLinks(Bitboard b) {
    return Seite == Weiss ? (b & ~LinieA) >> 9 : (b & ~LinieA) << 7;
}
template <int Seite>
constexpr Bitboard bauernSchlagRechts(Bitboard b) {
    return Seite == Weiss ? (b & ~LinieH) >> 7 : (b & ~LinieH) << 9;
}
template <int Seite>
constexpr Bitboard vorwaerts(Bitboard b) {
    return Seite == Weiss ? b >> 8 : b << 8;
}

}  // namespace halveric
