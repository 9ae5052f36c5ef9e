/*
 * Builds the per-side attack summary carried by Stellungsinfo_t: squares attacked once and twice,
 * pawn attacks, attacks on enemy pieces worth threatening, and own pieces pinned to the king.
 * berechneInfo fills the occupancy and keys first and then calls berechneAlleAngriffe. That runs
 * berechneAngriffe, which resets the pins, and then berechneFesselungen, which adds them, for each
 * side in turn.
 */
#include "angriffe.h"

namespace halveric {

namespace {

// Adds attacks to the summary, marking squares already attacked as doubly attacked.
inline void fuegeHinzu(Angriffe_t& a, Bitboard angriffe) {
    // Must come before the union below; afterwards every new attack would already look attacked.
    a.doppelt |= a.angegriffen & angriffe;
    a.angegriffen |= angriffe;
}

}  // namespace

void berechneAngriffe(int s, const Stellung_t& st, Bitboard belegt, Angriffe_t& a) {
    const Seite_t& eigen = st.seite[s];
    const Seite_t& feind = st.seite[s ^ 1];
    const Bitboard feindOhneBauern = feind.alle & ~feind.figuren[Bauer];

    Bitboard links = s == Weiss ? bauernSchlagLinks<Weiss>(eigen.figuren[Bauer]) : bauernSchlagLinks<Schwarz>(eigen.figuren[Bauer]);
    Bitboard rechts = s == Weiss ? bauernSchlagRechts<Weiss>(eigen.figuren[Bauer]) : bauernSchlagRechts<Schwarz>(eigen.figuren[Bauer]);
    a.bauern = links | rechts;
    a.angegriffen = a.bauern;
    // A square both pawn diagonals hit is attacked twice.
    a.doppelt = links & rechts;
    a.bedroht = a.bauern & feindOhneBauern;
    // Reset here because berechneFesselungen only ORs pins in.
    a.gefesselt = 0;

    Bitboard springerZiele = feind.figuren[Turm] | feind.figuren[Dame];
    // Enemy bishops become knight targets only while the enemy keeps both bishops.
    if (feind.anzahlArt[Laeufer] == 2) springerZiele |= feind.figuren[Laeufer];
    for (int i = 0; i < eigen.anzahlArt[Springer]; ++i) {
        Bitboard b = SpringerAngriffe[eigen.felder[Springer][i]];
        fuegeHinzu(a, b);
        a.bedroht |= b & springerZiele;
    }

    Bitboard laeuferZiele = feind.figuren[Turm] | feind.figuren[Dame];
    if (feind.anzahlArt[Laeufer] == 2 && eigen.anzahlArt[Laeufer] != 1) laeuferZiele |= feind.figuren[Laeufer];
    // Own bishops and queens are left out of the occupancy, so an attack runs on through them
    // along a diagonal battery.
    Bitboard durchLaeufer = belegt & ~(eigen.figuren[Laeufer] | eigen.figuren[Dame]);
    for (int i = 0; i < eigen.anzahlArt[Laeufer]; ++i) {
        Bitboard b = laeuferAngriffe(eigen.felder[Laeufer][i], durchLaeufer);
        fuegeHinzu(a, b);
        a.bedroht |= b & laeuferZiele;
    }

    Bitboard turmZiele = feind.figuren[Dame];
    // Enemy rooks count as rook targets only when the enemy has fewer rooks than this side.
    if (feind.anzahlArt[Turm] < eigen.anzahlArt[Turm]) turmZiele |= feind.figuren[Turm];
    Bitboard durchTurm = belegt & ~(eigen.figuren[Turm] | eigen.figuren[Dame]);
    for (int i = 0; i < eigen.anzahlArt[Turm]; ++i) {
        Bitboard b = turmAngriffe(eigen.felder[Turm][i], durchTurm);
        fuegeHinzu(a, b);
        a.bedroht |= b & turmZiele;
    }

    // The queen sees through every own slider and adds no threats.
    Bitboard durchDame = belegt & ~(eigen.figuren[Turm] | eigen.figuren[Laeufer] | eigen.figuren[Dame]);
    for (int i = 0; i < eigen.anzahlArt[Dame]; ++i) fuegeHinzu(a, dameAngriffe(eigen.felder[Dame][i], durchDame));

    fuegeHinzu(a, KoenigAngriffe[eigen.felder[Koenig][0]]);
}

void berechneFesselungen(Angriffe_t& a, int s, int gegner, const Stellung_t& st, Bitboard belegt) {
    const int k = st.koenigsfeld(s);
    const Seite_t& feind = st.seite[gegner];
    // Enemy sliders on the king's lines of an empty board; each pass of the loop below takes one
    // off.
    Bitboard schieber = (turmAngriffe(k, 0) & (feind.figuren[Turm] | feind.figuren[Dame])) |
                        (laeuferAngriffe(k, 0) & (feind.figuren[Laeufer] | feind.figuren[Dame]));
    Bitboard zwischen = 0;
    while (schieber) {
        Bitboard dazwischen = Zwischen[k][nimmErstesBit(schieber)] & belegt;
        // Exactly one occupied square between king and slider is a pin candidate.
        if (dazwischen && !mehrAlsEins(dazwischen)) zwischen |= dazwischen;
    }
    // Only this side's pieces are kept as pinned.
    a.gefesselt |= zwischen & st.seite[s].alle;
}

void berechneAlleAngriffe(const Stellung_t& st, Stellungsinfo_t& info) {
    for (int s = Weiss; s <= Schwarz; ++s) {
        berechneAngriffe(s, st, info.belegt, info.angriffe[s]);
        berechneFesselungen(info.angriffe[s], s, s ^ 1, st, info.belegt);
    }
}

void berechneInfo(const Stellung_t& st, Stellungsinfo_t& info) {
    // Set first, since the attack step reads info.belegt.
    info.belegt = st.belegt();
    info.schluessel = berechneSchluessel(st);
    info.bauernSchluessel = berechneBauernSchluessel(st);
    info.materialSchluessel = berechneMaterialSchluessel(st);
    berechneAlleAngriffe(st, info);
}

}  // namespace halveric
