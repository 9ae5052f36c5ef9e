/*
 * Answers the board questions the bitbase needs about a position: attack sets per piece kind, the
 * occupied squares, whether a side attacks a square, where a pending promotion pawn or the
 * captured piece stands, whether a position can occur, and whether the remaining material can
 * mate. Captured pieces are skipped throughout, since the index keeps them on squares that other
 * pieces use.
 */
#include "bitbase_zuege.h"

namespace halveric {

namespace {

constexpr int BauerArt = 1, SpringerArt = 2, LaeuferArt = 3, TurmArt = 4, DameArt = 5;

}  // namespace

Bitboard figurenAngriffe(int art, int farbe, int feld, Bitboard belegt) {
    switch (art) {
    case BauerArt: return BauernAngriffe[farbe][feld];
    case SpringerArt: return SpringerAngriffe[feld];
    case LaeuferArt: return laeuferAngriffe(feld, belegt);
    case TurmArt: return turmAngriffe(feld, belegt);
    case DameArt: return dameAngriffe(feld, belegt);
    // Every other kind, the king 6 included, gets king attacks.
    default: return KoenigAngriffe[feld];
    }
}

Bitboard belegung(const Bitbasestellung_t& d) {
    Bitboard b = 0;
    for (int j = 0; j < d.gesamt; ++j)
        if (!d.geschlagen(j)) b |= bit(d.steine[j].feld);
    return b;
}

bool feldAngegriffen(const Bitbasestellung_t& d, int feld, int seite, Bitboard belegt) {
    for (int j = 0; j < d.gesamt; ++j) {
        const Bitbasestein_t& s = d.steine[j];
        if (s.farbe == seite && !d.geschlagen(j) && (figurenAngriffe(d.art(j), seite, s.feld, belegt) & bit(feld)))
            return true;
    }
    return false;
}

int umwandlungsPlatz(const Bitbasestellung_t& d) {
    for (int j = 0; j < d.gesamt; ++j) {
        const int reihe = d.steine[j].feld >> 3;
        // A pawn on its promotion rank (rank index 0 for White, 7 for Black) whose side has just
        // moved: it has yet to promote.
        if (d.art(j) == BauerArt && !d.geschlagen(j) && d.steine[j].farbe != d.amZug &&
            reihe == (d.steine[j].farbe == 0 ? 0 : 7))
            return j;
    }
    return -1;
}

int geschlagenPlatz(const Bitbasestellung_t& d) {
    for (int j = 0; j < d.gesamt; ++j)
        if (d.geschlagen(j)) return j;
    return -1;
}

bool istMoeglich(const Bitbasestellung_t& d) {
    Bitboard belegt = 0;
    int wartend = 0, geschlagen = 0;
    for (int j = 0; j < d.gesamt; ++j) {
        if (d.geschlagen(j)) {
            ++geschlagen;
            continue;
        }
        const int feld = d.steine[j].feld;
        if (belegt & bit(feld)) return false;
        belegt |= bit(feld);
        if (d.art(j) != BauerArt) continue;
        const int reihe = feld >> 3;
        if (reihe == 0 || reihe == 7) {
            const int farbe = d.steine[j].farbe;
            // A pawn on the first or last rank is possible only on its own promotion rank, with
            // its side having just moved.
            if (farbe == d.amZug || reihe != (farbe == 0 ? 0 : 7)) return false;
            ++wartend;
        }
    }
    if (wartend > 1 || geschlagen > 1) return false;
    if (d.epFeld) {
        if (wartend || geschlagen) return false;
        // The pawn that stepped stands in front of the square, and the square
        // and the one it came from are empty.
        const int vorn = d.amZug == 0 ? d.epFeld + 8 : d.epFeld - 8;
        // Example: with White to move and the square on rank 6 (16..23), the Black pawn stands at
        // ep + 8 and came from ep - 8.
        const int herkunft = d.amZug == 0 ? d.epFeld - 8 : d.epFeld + 8;
        if (belegt & (bit(d.epFeld) | bit(herkunft))) return false;
        bool bauerVorn = false;
        for (int j = 0; j < d.gesamt; ++j)
            bauerVorn |= d.art(j) == BauerArt && !d.geschlagen(j) && d.steine[j].farbe != d.amZug &&
                         d.steine[j].feld == vorn;
        if (!bauerVorn) return false;
    }
    // Finally, the side to move must not already attack the other king.
    return !feldAngegriffen(d, koenigsfeld(d, d.amZug ^ 1), d.amZug, belegt);
}

bool ungenuegendesMaterial(const Bitbasestellung_t& d) {
    int leichte = 0, springer = 0;
    Bitboard laeuferFelder = 0;
    for (int j = 0; j < d.gesamt; ++j) {
        if (d.geschlagen(j)) continue;
        switch (d.art(j)) {
        case BauerArt:
        case TurmArt:
        case DameArt: return false;
        case SpringerArt:
            ++leichte;
            ++springer;
            break;
        case LaeuferArt:
            ++leichte;
            laeuferFelder |= bit(d.steine[j].feld);
            break;
        default: break;
        }
    }
    // Insufficient means no pawn, rook or queen and at most one minor piece, or only bishops, all
    // on squares of one colour, e.g. two bishops both on HelleFelder.
    if (leichte <= 1) return true;
    return springer == 0 && (!(laeuferFelder & HelleFelder) || !(laeuferFelder & ~HelleFelder));
}

}  // namespace halveric
