// Chess rules on bitbase positions, as the creation needs them: attacks,
// the legality test, insufficient material and the legal moves, where a
// capture leaves the taken piece in the position as captured and a pawn on
// its last rank waits there for its promotion.
#pragma once

#include "bitbase_index.h"
#include "board/bitboard.h"

namespace halveric {

// Squares of the pieces on the board (captured ones are not).
Bitboard belegung(const Bitbasestellung_t& d);

// Whether a piece of `seite` attacks `feld` through the occupancy `belegt`.
bool feldAngegriffen(const Bitbasestellung_t& d, int feld, int seite, Bitboard belegt);

inline int koenigsfeld(const Bitbasestellung_t& d, int seite) { return d.steine[seite == 0 ? 0 : d.weiss].feld; }

inline bool koenigAngegriffen(const Bitbasestellung_t& d, int seite) {
    return feldAngegriffen(d, koenigsfeld(d, seite), seite ^ 1, belegung(d));
}

// A position the bit numbers may stand for: no two pieces on a square, pawns
// off the first and last rank except one pawn of the side that just moved
// waiting for its promotion, an en-passant square only behind a pawn that has
// just made its double step (and not together with a captured piece or a
// pending promotion), and the side not to move not in check.
bool istMoeglich(const Bitbasestellung_t& d);

// No pawn, rook or queen on the board, and at most one knight or bishop, or
// only bishops all on squares of one colour.
bool ungenuegendesMaterial(const Bitbasestellung_t& d);

// The place of the pawn waiting for its promotion, of the captured piece; -1 if none.
int umwandlungsPlatz(const Bitbasestellung_t& d);
int geschlagenPlatz(const Bitbasestellung_t& d);

// Calls weiter(successor) for every legal move of a position without captured
// pieces or pending promotion, until it returns false. Returns the number of
// moves it was called for.
template <class F>
int fuerJedenZug(const Bitbasestellung_t& d, F&& weiter);

// ---------------------------------------------------------------------------

Bitboard figurenAngriffe(int art, int farbe, int feld, Bitboard belegt);

template <class F>
int fuerJedenZug(const Bitbasestellung_t& d, F&& weiter) {
    const int s = d.amZug;
    Bitboard eigene = 0, fremde = 0;
    // The enemy's pieces by how they attack, for the test of the own king.
    Bitboard fBauern = 0, fSpringer = 0, fSchraeg = 0, fGerade = 0, fKoenig = 0;
    for (int j = 0; j < d.gesamt; ++j) {
        if (d.geschlagen(j)) continue;
        const Bitboard b = bit(d.steine[j].feld);
        if (d.steine[j].farbe == s) {
            eigene |= b;
            continue;
        }
        fremde |= b;
        switch (d.art(j)) {
        case 1: fBauern |= b; break;
        case 2: fSpringer |= b; break;
        case 3: fSchraeg |= b; break;
        case 4: fGerade |= b; break;
        case 5: fSchraeg |= b; fGerade |= b; break;
        default: fKoenig |= b; break;
        }
    }
    const Bitboard belegt = eigene | fremde;
    const int eigenerKoenig = koenigsfeld(d, s);
    int anzahl = 0;
    bool abbruch = false;
    // Plays piece j to `nach`, taking the piece on `opferFeld` if any.
    auto zug = [&](int j, int nach, int opferFeld, int ep) {
        const int von = d.steine[j].feld;
        Bitboard danach = (belegt & ~bit(von)) | bit(nach);
        Bitboard bleibt = ~Bitboard(0);
        if (opferFeld >= 0) {
            bleibt = ~bit(opferFeld);
            if (opferFeld != nach) danach &= bleibt;
        }
        const int k = d.art(j) == 6 ? nach : eigenerKoenig;
        if (((SpringerAngriffe[k] & fSpringer) | (KoenigAngriffe[k] & fKoenig) | (BauernAngriffe[s][k] & fBauern) |
             (laeuferAngriffe(k, danach) & fSchraeg) | (turmAngriffe(k, danach) & fGerade)) &
            bleibt)
            return;
        Bitbasestellung_t n = d;
        if (opferFeld >= 0)
            for (int q = 0; q < d.gesamt; ++q)
                if (d.steine[q].farbe != s && !d.geschlagen(q) && d.steine[q].feld == opferFeld) {
                    n.steine[q].art = std::uint8_t(n.steine[q].art + Geschlagen);
                    break;
                }
        n.steine[j].feld = std::uint8_t(nach);
        n.amZug = s ^ 1;
        n.epFeld = ep;
        ++anzahl;
        abbruch = !weiter(static_cast<const Bitbasestellung_t&>(n));
    };
    for (int j = 0; j < d.gesamt && !abbruch; ++j) {
        if (d.steine[j].farbe != s || d.geschlagen(j)) continue;
        const int von = d.steine[j].feld;
        if (d.art(j) == 1) {
            const int vor = s == 0 ? von - 8 : von + 8;
            if (!(belegt & bit(vor))) {
                zug(j, vor, -1, 0);
                const bool grundreihe = s == 0 ? (von >> 3) == 6 : (von >> 3) == 1;
                const int vor2 = s == 0 ? vor - 8 : vor + 8;
                if (grundreihe && !abbruch && !(belegt & bit(vor2))) {
                    // The en-passant square is kept only when an enemy pawn stands beside.
                    Bitboard daneben = 0;
                    if ((vor2 & 7) > 0) daneben |= bit(vor2 - 1);
                    if ((vor2 & 7) < 7) daneben |= bit(vor2 + 1);
                    zug(j, vor2, -1, (daneben & fBauern) ? vor : 0);
                }
            }
            Bitboard schlaege = BauernAngriffe[s][von] & fremde;
            while (schlaege && !abbruch) {
                const int nach = nimmErstesBit(schlaege);
                zug(j, nach, nach, 0);
            }
            if (d.epFeld && !abbruch && (BauernAngriffe[s][von] & bit(d.epFeld)))
                zug(j, d.epFeld, s == 0 ? d.epFeld + 8 : d.epFeld - 8, 0);
        } else {
            Bitboard ziele = figurenAngriffe(d.art(j), s, von, belegt) & ~eigene;
            while (ziele && !abbruch) {
                const int nach = nimmErstesBit(ziele);
                zug(j, nach, (fremde & bit(nach)) ? nach : -1, 0);
            }
        }
    }
    return anzahl;
}

}  // namespace halveric
