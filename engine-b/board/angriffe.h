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

// Fills the attack summary of side s (attacks, double attacks, pawn attacks, threats).
void berechneAngriffe(int s, const Stellung_t& st, Bitboard belegt, Angriffe_t& a);
// Adds the pieces of side s pinned against its king by sliders of side gegner.
void berechneFesselungen(Angriffe_t& a, int s, int gegner, const Stellung_t& st, Bitboard belegt);
// The derived record from scratch: occupancy, keys, both attack summaries and pins.
void berechneInfo(const Stellung_t& st, Stellungsinfo_t& info);
// Both attack summaries with pins, for a record whose occupancy and keys are current.
void berechneAlleAngriffe(const Stellung_t& st, Stellungsinfo_t& info);

}  // namespace halveric
