/*
 * Orders the moves of one node for the search. The list is filled either by erzeugeAlle or by the
 * caller followed by uebernimm, which resets all picking state. setzeErsten or waehleWiederschlag
 * may then move one entry to slot 0 and hold it back as the first move. bewerte overwrites every
 * remaining entry with its inverted sort key above the move code, so the smallest entry is the
 * best move. naechster selects the minimum on its first three calls and sorts the rest on the
 * fourth, while naechsterSortiert walks the rest in whatever order it has.
 */
#include "zugwahl.h"

#include <algorithm>

#include "board/zuggenerator.h"
#include "masken.h"

namespace halveric {

namespace {

// Indexed by piece kind: the first two tables give a capture's gain as victim value minus attacker
// value, and the third gives the smaller bonus for an even trade.
constexpr int Opferwert[7] = {0, 2048, 6144, 6400, 8192, 16384, 16384};
constexpr int Angreiferwert[7] = {0, 16, 48, 48, 64, 128, 16};
constexpr int Tauschwert[7] = {0, 1024, 1280, 1280, 1536, 7168, 0};

// The piece that stands on the target square after the move.
constexpr int ziehendeArt(int art) {
    // Promotion codes map onto piece kinds by their offset from UmwSpringer; en passant moves a
    // pawn and castling moves a king.
    return art <= Koenig ? art : art == EnPassant ? Bauer : art == Rochade ? Koenig : art - UmwSpringer + Springer;
}

// Square of the piece a move takes, or -1.
int opferfeld(const Stellung_t& st, Zug_t z) {
    const int art = zugArt(z), nach = zielFeld(z);
    // The pawn taken en passant stands one rank behind the target, at plus 8 when White moves and
    // minus 8 when Black moves.
    if (art == EnPassant) return st.amZug == Weiss ? nach + 8 : nach - 8;
    if (art == Rochade || !(st.seite[st.amZug ^ 1].alle & bit(nach))) return -1;
    return nach;
}

// How much we like a move as the recapture on the previous move's target.
int wiederschlagVorzug(Zug_t z) {
    constexpr int NachArt[7] = {0, 10, 8, 6, 4, 3, 5};
    const int art = zugArt(z);
    switch (art) {
        case UmwDame: return 12;
        case UmwSpringer: return 2;
        case UmwLaeufer:
        case UmwTurm: return 1;
        default: break;
    }
    // En passant counts 10. Any other move takes NachArt of its kind, and a pawn move then gains 1
    // when its origin's linieVon is at most 2 and the target's is higher, otherwise it loses 1.
    int v = art == EnPassant ? 10 : NachArt[art];
    if (art == Bauer || art == EnPassant) {
        const int von = linieVon(herkunftFeld(z)), nach = linieVon(zielFeld(z));
        v += von <= 2 && nach > von ? 1 : -1;
    }
    return v;
}

}  // namespace

int sortierschluessel(Zug_t z, const Ordnung_t& o) {
    const Stellung_t& st = o.st;
    const int art = zugArt(z), nach = zielFeld(z);
    // History is scaled down by 128 and offset by 513, so a move with history 0 starts at 513.
    int k = o.historie.wert(z) / 128 + 513;
    switch (art) {
        case EnPassant: k += 256; break;
        case Rochade: k += 16; break;
        case UmwSpringer: k += 2048; break;
        case UmwLaeufer: k += 16; break;
        case UmwTurm: k += 32; break;
        case UmwDame: k += 10240; break;
        default: break;
    }
    const int feld = opferfeld(st, z);
    if (feld >= 0) {
        const int opfer = art == EnPassant ? Bauer : st.artAuf(st.amZug ^ 1, feld);
        const int angreifer = ziehendeArt(art);
        // A capture scores its gain when the attacker's kind index is below the victim's or the
        // opponent does not attack the square; victim 4 with attacker 1 adds 8192 - 16 = 8176. An
        // even trade, or a bishop taking a knight, adds Tauschwert, and any other capture adds
        // nothing.
        const bool ungedeckt = !(o.info.angriffe[st.amZug ^ 1].angegriffen & bit(feld));
        if (angreifer < opfer || ungedeckt)
            k += Opferwert[opfer] - Angreiferwert[angreifer];
        else if (angreifer == opfer || (angreifer == Laeufer && opfer == Springer))
            k += Tauschwert[opfer];
    } else if (art == Bauer && st.seite[Weiss].anzahl + st.seite[Schwarz].anzahl ==
                                   2 + st.seite[Weiss].anzahlArt[Bauer] + st.seite[Schwarz].anzahlArt[Bauer]) {
        // Pawn endings: the further a pawn gets, the more its push matters.
        k += 32 * relativeReihe(st.amZug, nach);
    }
    if (nach == o.vorherigesZiel) k += 8;
    if (z == o.killer1)
        k += 32;
    else if (z == o.killer2)
        k += 24;
    // Capping at 0xFFFF keeps 0xFFFF minus the key from going below zero in bewerte.
    return std::min(k, 0xFFFF);
}

void Zugwahl_t::erzeugeAlle(const Stellungsinfo_t& info, const Stellung_t& st) {
    uebernimm(halveric::erzeugeAlle(info, st, liste_));
}

void Zugwahl_t::uebernimm(ZugEintrag_t* ende) {
    ende_ = ende;
    naechster_ = liste_;
    // Picking starts over: no first move, nothing scored or sorted, and no selections counted.
    erster_ = 0;
    ersterOffen_ = false;
    bewertet_ = false;
    sortiert_ = false;
    ausgewaehlt_ = 0;
}

bool Zugwahl_t::enthaelt(Zug_t z) const {
    for (const ZugEintrag_t* p = liste_; p != ende_; ++p)
        if (zugAusEintrag(*p) == z) return true;
    return false;
}

void Zugwahl_t::setzeErsten(Zug_t z) {
    // Zero, and any move not in the list, leave the order unchanged.
    if (!z) return;
    for (ZugEintrag_t* p = liste_; p != ende_; ++p)
        if (zugAusEintrag(*p) == z) {
            std::swap(*p, liste_[0]);
            erster_ = z;
            ersterOffen_ = true;
            // The rest begins after slot 0, so the first move is neither scored nor handed out
            // twice; this relies on no move having been picked yet.
            naechster_ = liste_ + 1;
            return;
        }
}

void Zugwahl_t::waehleWiederschlag(const Ordnung_t& o) {
    const int ziel = o.vorherigesZiel;
    // Nothing is done when a first move is already set, at the root, or when the side to move does
    // not attack the previous target.
    if (erster_ || ziel < 0 || !(o.info.angriffe[o.st.amZug].angegriffen & bit(ziel))) return;
    Zug_t bester = 0;
    int vorzug = 0;
    for (const ZugEintrag_t* p = liste_; p != ende_; ++p) {
        const Zug_t z = zugAusEintrag(*p);
        if (opferfeld(o.st, z) != ziel) continue;
        // The strict comparison keeps the earliest of equally preferred recaptures; when no move
        // captures on the target, bester stays 0 and setzeErsten ignores it.
        if (int v = wiederschlagVorzug(z); !bester || v > vorzug) {
            bester = z;
            vorzug = v;
        }
    }
    setzeErsten(bester);
}

void Zugwahl_t::bewerte(const Ordnung_t& o) {
    for (ZugEintrag_t* p = naechster_; p != ende_; ++p) {
        const Zug_t z = zugAusEintrag(*p);
        // Highest key first, equal keys by ascending move code: the smallest entry comes first.
        *p = ZugEintrag_t(0xFFFF - sortierschluessel(z, o)) << 16 | z;
    }
    bewertet_ = true;
}

void Zugwahl_t::sortiere(const Ordnung_t& o) {
    if (sortiert_) return;
    if (!bewertet_) bewerte(o);
    std::sort(naechster_, ende_);
    sortiert_ = true;
}

Zug_t Zugwahl_t::naechster(const Ordnung_t& o) {
    // A pending first move goes out before any scoring, and once sorted the rest is simply walked.
    if (ersterOffen_ || sortiert_) return naechsterSortiert();
    if (!bewertet_) bewerte(o);
    // Most nodes need only their first few moves: pick those one by one, sort the rest only then.
    if (++ausgewaehlt_ > 3) {
        // The fourth call sorts what is left and hands out its best entry.
        sortiere(o);
        return naechsterSortiert();
    }
    if (naechster_ == ende_) return 0;
    // Selection step: the smallest encoded entry, which carries the highest key, is swapped to the
    // front of the rest.
    std::iter_swap(naechster_, std::min_element(naechster_, ende_));
    return zugAusEintrag(*naechster_++);
}

Zug_t Zugwahl_t::naechsterSortiert() {
    if (ersterOffen_) {
        ersterOffen_ = false;
        return erster_;
    }
    // Without sortiere, the rest is walked in generation order or in the order earlier selections
    // left it.
    return naechster_ == ende_ ? Zug_t(0) : zugAusEintrag(*naechster_++);
}

}  // namespace halveric
