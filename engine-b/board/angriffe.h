// Attack queries and the per-side attack summaries of Stellungsinfo_t.
#pragma once

#include "bitboard.h"
#include "stellung.h"

namespace halveric {

// Pieces of side s that attack feld through occupancy belegt (exact, no x-ray).
inline Bitboard angreiferVon(const Stellung_t& st, int s, int feld, Bitboard belegt) {
    const Seite_t& a = st.seite[s];
    return (BauernAngriffe[s ^ 1][feld] & a.figuren[Bauer]) | (SpringerAngriffe[feld] & a.figuren[Springer]) |
           (KoenigAngriffe[feld] & a.figuren[Koenig]) |
           (laeuferAngriffe(feld, belegt) & (a.figuren[Laeufer] | a.figuren[Dame])) |
           (turmAngriffe(feld, belegt) & (a.figuren[Turm] | a.figuren[Dame]));
}

inline bool feldAngegriffen(const Stellung_t& st, int s, int feld, Bitboard belegt) {
    return angreiferVon(st, s, feld, belegt) != 0;
}

// The enemy pieces giving check to the side to move.
inline Bitboard schachgeber(const Stellung_t& st, Bitboard belegt) {
    return angreiferVon(st, st.amZug ^ 1, st.koenigsfeld(st.amZug), belegt);
}

// Whether a piece's own move (kinds 1-6, quiet or capture) of the side to
// move gives check, found before it is made: from the mover's target square,
// or by any other piece of its side through the occupancy after the move.
inline bool gibtSchach(const Stellung_t& st, Bitboard belegt, Zug_t z) {
    const int us = st.amZug, von = herkunftFeld(z), nach = zielFeld(z);
    const int k = st.koenigsfeld(us ^ 1);
    const Bitboard danach = (belegt & ~bit(von)) | bit(nach);
    Bitboard direkt = 0;
    switch (zugArt(z)) {
        case Bauer: direkt = BauernAngriffe[us][nach]; break;
        case Springer: direkt = SpringerAngriffe[nach]; break;
        case Laeufer: direkt = laeuferAngriffe(nach, danach); break;
        case Turm: direkt = turmAngriffe(nach, danach); break;
        case Dame: direkt = dameAngriffe(nach, danach); break;
        default: direkt = KoenigAngriffe[nach]; break;
    }
    return (direkt & bit(k)) || (angreiferVon(st, us, k, danach) & ~bit(von));
}

// Fills the attack summary of side s (attacks, double attacks, pawn attacks, threats).
void berechneAngriffe(int s, const Stellung_t& st, Bitboard belegt, Angriffe_t& a);
// Adds the pieces of side s pinned against its king by sliders of side gegner.
void berechneFesselungen(Angriffe_t& a, int s, int gegner, const Stellung_t& st, Bitboard belegt);
// The derived record from scratch: occupancy, keys, both attack summaries and pins.
void berechneInfo(const Stellung_t& st, Stellungsinfo_t& info);
// Both attack summaries with pins, for a record whose occupancy and keys are current.
void berechneAlleAngriffe(const Stellung_t& st, Stellungsinfo_t& info);

}  // namespace halveric
