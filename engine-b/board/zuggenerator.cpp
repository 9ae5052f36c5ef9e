/*
 * Generates pseudo-legal moves as 16-bit codes appended to a caller's array, returning the new
 * end. Out of check, moves come from pawn pushes and captures, piece moves, king steps and
 * castling. In check, only king steps are offered, plus blocks and captures of the checker when it
 * is a single piece. The capture and check generators share the same building blocks, and their
 * joined lists are stripped of duplicates. Make rejects moves that expose the king.
 * istLegalErzeugt tests a generated move against the pin set held in the record.
 */
#include "zuggenerator.h"

#include "angriffe.h"

namespace halveric {

namespace {

inline ZugEintrag_t* fuegeHinzu(ZugEintrag_t* l, int von, int nach, int art) {
    *l++ = baueZug(von, nach, art);
    return l;
}

// Queen first. nurDame drops the under-promotions, which the capture generator asks for.
inline ZugEintrag_t* umwandlungen(ZugEintrag_t* l, int von, int nach, bool nurDame) {
    l = fuegeHinzu(l, von, nach, UmwDame);
    if (nurDame) return l;
    l = fuegeHinzu(l, von, nach, UmwTurm);
    l = fuegeHinzu(l, von, nach, UmwLaeufer);
    return fuegeHinzu(l, von, nach, UmwSpringer);
}

// The enemy pieces a move may take. The king is never taken: only a position
// set up with the side not to move in check offers it.
template <int Us>
Bitboard schlagbar(const Stellung_t& st) {
    return st.seite[Us ^ 1].alle & ~st.seite[Us ^ 1].figuren[Koenig];
}

// The third rank from the mover's side: squares 40-47 for white and 16-23 for black. Single pushes
// that land there may step again.
template <int Us>
constexpr Bitboard Reihe3 = Us == Weiss ? Bitboard(0xFF) << 40 : Bitboard(0xFF) << 16;
template <int Us>
constexpr Bitboard Umwandlungsreihe = Us == Weiss ? Reihe8 : Reihe1;
// a8 is 0, so white moves toward lower numbers. For example, e2 (52) steps to e3 (44), and
// VorLinks takes it to d3 (43).
template <int Us>
constexpr int Vor = Us == Weiss ? -8 : 8;
template <int Us>
constexpr int VorLinks = Us == Weiss ? -9 : 7;
template <int Us>
constexpr int VorRechts = Us == Weiss ? -7 : 9;

// Pawn moves. Pushes land on `schrittZiele`, captures take pieces on `schlagZiele`.
// Promotions go to `umwandlungsZiele` (pushes and captures alike, queen only when `nurDame`).
template <int Us>
ZugEintrag_t* bauernzuege(const Stellung_t& st, Bitboard belegt, Bitboard schrittZiele, Bitboard schlagZiele,
                          Bitboard umwandlungsZiele, bool nurDame, bool enPassant, ZugEintrag_t* l) {
    const Bitboard bauern = st.seite[Us].figuren[Bauer];
    const Bitboard feind = schlagbar<Us>(st);
    const Bitboard leer = ~belegt;
    // Double steps are built from einfach, so a blocked first square also blocks the second.
    Bitboard einfach = vorwaerts<Us>(bauern) & leer;
    // schrittZiele limits only the landing square, for example to a block square while in check.
    Bitboard doppelt = vorwaerts<Us>(einfach & Reihe3<Us>) & leer & schrittZiele;
    Bitboard links = bauernSchlagLinks<Us>(bauern) & feind;
    Bitboard rechts = bauernSchlagRechts<Us>(bauern) & feind;

    // Origins come from the offset. For example, white target e8 (4) minus Vor of -8 gives e7
    // (12).
    for (Bitboard b = einfach & umwandlungsZiele & Umwandlungsreihe<Us>; b;) {
        int nach = nimmErstesBit(b);
        l = umwandlungen(l, nach - Vor<Us>, nach, nurDame);
    }
    for (Bitboard b = links & umwandlungsZiele & Umwandlungsreihe<Us>; b;) {
        int nach = nimmErstesBit(b);
        l = umwandlungen(l, nach - VorLinks<Us>, nach, nurDame);
    }
    for (Bitboard b = rechts & umwandlungsZiele & Umwandlungsreihe<Us>; b;) {
        int nach = nimmErstesBit(b);
        l = umwandlungen(l, nach - VorRechts<Us>, nach, nurDame);
    }
    for (Bitboard b = links & schlagZiele & ~Umwandlungsreihe<Us>; b;) {
        int nach = nimmErstesBit(b);
        l = fuegeHinzu(l, nach - VorLinks<Us>, nach, Bauer);
    }
    for (Bitboard b = rechts & schlagZiele & ~Umwandlungsreihe<Us>; b;) {
        int nach = nimmErstesBit(b);
        l = fuegeHinzu(l, nach - VorRechts<Us>, nach, Bauer);
    }
    // The enemy-colour attack table from the ep square finds the own pawns that attack it.
    // schlagZiele does not filter these moves.
    if (enPassant && st.epFeld)
        for (Bitboard b = BauernAngriffe[Us ^ 1][st.epFeld] & bauern; b;)
            l = fuegeHinzu(l, nimmErstesBit(b), st.epFeld, EnPassant);
    for (Bitboard b = einfach & schrittZiele & ~Umwandlungsreihe<Us>; b;) {
        int nach = nimmErstesBit(b);
        l = fuegeHinzu(l, nach - Vor<Us>, nach, Bauer);
    }
    for (Bitboard b = doppelt; b;) {
        int nach = nimmErstesBit(b);
        l = fuegeHinzu(l, nach - 2 * Vor<Us>, nach, Bauer);
    }
    return l;
}

// default covers Dame; only kinds 2-5 are passed.
inline Bitboard figurAngriffe(int art, int feld, Bitboard belegt) {
    switch (art) {
        case Springer: return SpringerAngriffe[feld];
        case Laeufer: return laeuferAngriffe(feld, belegt);
        case Turm: return turmAngriffe(feld, belegt);
        default: return dameAngriffe(feld, belegt);
    }
}

// Knight, bishop, rook and queen moves onto `ziele`.
ZugEintrag_t* figurenzuege(const Seite_t& s, Bitboard belegt, Bitboard ziele, ZugEintrag_t* l) {
    for (int art = Springer; art <= Dame; ++art)
        for (int i = 0; i < s.anzahlArt[art]; ++i) {
            int von = s.felder[art][i];
            for (Bitboard b = figurAngriffe(art, von, belegt) & ziele; b;) l = fuegeHinzu(l, von, nimmErstesBit(b), art);
        }
    return l;
}

// The rook that castles to `koenigZiel` must be free to go, and the king may
// not cross an attacked square (its target is tested again by make).
bool rochadeMoeglich(const Stellung_t& st, Bitboard belegt, int koenig, int koenigZiel, int turm, int turmZiel) {
    const int us = st.amZug;
    // The path includes both targets. King and rook are excluded from the occupancy test, since in
    // Chess960 either may stand on the other's path.
    Bitboard weg = Zwischen[koenig][koenigZiel] | bit(koenigZiel) | Zwischen[turm][turmZiel] | bit(turmZiel);
    if (weg & belegt & ~(bit(koenig) | bit(turm))) return false;
    // The king's own square is not tested, because checked positions are sent to ausweichen and
    // never reach castling.
    for (Bitboard b = Zwischen[koenig][koenigZiel] | bit(koenigZiel); b;)
        if (feldAngegriffen(st, us ^ 1, nimmErstesBit(b), belegt)) return false;
    return true;
}

ZugEintrag_t* rochaden(const Stellung_t& st, Bitboard belegt, ZugEintrag_t* l) {
    const int us = st.amZug;
    const Seite_t& s = st.seite[us];
    // basis is 56 for white, so white's king-side target is 56+6 = 62, which is g1.
    const int k = s.felder[Koenig][0], basis = grundreihe(us);
    if (st.rochaden & (us == Weiss ? WeissKurz : SchwarzKurz) &&
        rochadeMoeglich(st, belegt, k, basis + 6, s.turmKurz, basis + 5))
        l = fuegeHinzu(l, k, basis + 6, Rochade);
    if (st.rochaden & (us == Weiss ? WeissLang : SchwarzLang) &&
        rochadeMoeglich(st, belegt, k, basis + 2, s.turmLang, basis + 3))
        l = fuegeHinzu(l, k, basis + 2, Rochade);
    return l;
}

template <int Us>
ZugEintrag_t* ausweichen(const Stellung_t& st, Bitboard belegt, Bitboard schach, ZugEintrag_t* l) {
    const Seite_t& s = st.seite[Us];
    const int k = s.felder[Koenig][0];
    // The king is lifted from occupancy so that a slider checking along a line still covers the
    // square behind the king.
    const Bitboard ohneKoenig = belegt ^ bit(k);
    for (Bitboard b = KoenigAngriffe[k] & ~s.alle & ~st.seite[Us ^ 1].figuren[Koenig]; b;) {
        int nach = nimmErstesBit(b);
        if (!feldAngegriffen(st, Us ^ 1, nach, ohneKoenig)) l = fuegeHinzu(l, k, nach, Koenig);
    }
    // Against a double check, only king moves can help.
    if (mehrAlsEins(schach)) return l;
    const int geber = erstesBit(schach);
    // Blocks go to squares strictly between king and checker. If there are none, only capturing
    // the checker remains.
    const Bitboard sperren = Zwischen[k][geber];
    // En passant also answers a check by the pawn that just made its double step.
    const bool epHilft = st.epFeld && ((bit(st.epFeld - Vor<Us>) & schach) || (bit(st.epFeld) & sperren));
    // Pushes may only block, captures may only take the checker, and promotions may do either.
    // Example: a black pawn double-steps to d5 (27) and gives check, with ep square d6 (19); then
    // 19 - (-8) = 27 is the checker.
    l = bauernzuege<Us>(st, belegt, sperren, schach, sperren | schach, false, epHilft, l);
    return figurenzuege(s, belegt, sperren | schach, l);
}

template <int Us>
ZugEintrag_t* alle(const Stellung_t& st, Bitboard belegt, ZugEintrag_t* l) {
    const Seite_t& s = st.seite[Us];
    // The enemy king is excluded from the targets, as schlagbar does for pawns.
    const Bitboard nichtEigen = ~s.alle & ~st.seite[Us ^ 1].figuren[Koenig];
    // The all-ones masks leave pushes, captures and promotions unrestricted.
    l = bauernzuege<Us>(st, belegt, ~Bitboard(0), ~Bitboard(0), ~Bitboard(0), false, true, l);
    l = figurenzuege(s, belegt, nichtEigen, l);
    const int k = s.felder[Koenig][0];
    for (Bitboard b = KoenigAngriffe[k] & nichtEigen; b;) l = fuegeHinzu(l, k, nimmErstesBit(b), Koenig);
    // rochaden tests the mover's own right bits itself.
    if (st.rochaden) l = rochaden(st, belegt, l);
    return l;
}

template <int Us>
ZugEintrag_t* schlagzuege(const Stellung_t& st, Bitboard belegt, Bitboard ziele, ZugEintrag_t* l) {
    const Seite_t& s = st.seite[Us];
    ziele &= schlagbar<Us>(st);
    // Promotions: every push onto the last rank, captures there only of targets.
    l = bauernzuege<Us>(st, belegt, 0, ziele, ~(st.seite[Us ^ 1].alle & ~ziele), true, true, l);
    l = figurenzuege(s, belegt, ziele, l);
    const int k = s.felder[Koenig][0];
    for (Bitboard b = KoenigAngriffe[k] & ziele; b;) l = fuegeHinzu(l, k, nimmErstesBit(b), Koenig);
    return l;
}

// Own pieces that stand alone between an own slider and the enemy king.
template <int Us>
Bitboard abzugsSteine(const Stellung_t& st, Bitboard belegt) {
    const Seite_t& s = st.seite[Us];
    const int ek = st.koenigsfeld(Us ^ 1);
    // Slider rays from the enemy king on an empty board select the own sliders aligned with it,
    // each kind by its matching direction.
    Bitboard schieber = (turmAngriffe(ek, 0) & (s.figuren[Turm] | s.figuren[Dame])) |
                        (laeuferAngriffe(ek, 0) & (s.figuren[Laeufer] | s.figuren[Dame]));
    Bitboard steine = 0;
    while (schieber) {
        // Exactly one piece in between: if it is an own piece, moving it away can uncover check. A
        // lone enemy piece is dropped by the mask.
        Bitboard dazwischen = Zwischen[ek][nimmErstesBit(schieber)] & belegt;
        if (dazwischen && !mehrAlsEins(dazwischen)) steine |= dazwischen & s.alle;
    }
    return steine;
}

template <int Us>
ZugEintrag_t* schachzuege(const Stellung_t& st, Bitboard belegt, int stufe, ZugEintrag_t* l) {
    const Seite_t& s = st.seite[Us];
    const int ek = st.koenigsfeld(Us ^ 1);
    const Bitboard nichtEigen = ~s.alle & ~bit(ek);
    const Bitboard leer = ~belegt;

    // stufe 0 gives no pawn checks, 1 adds single pushes, and 2 also adds double pushes.
    if (stufe >= 1) {
        // These are squares from which an own pawn attacks the enemy king, found with the
        // enemy-colour table from the king's square. Last-rank squares are excluded.
        const Bitboard bauernSchach = BauernAngriffe[Us ^ 1][ek] & ~Umwandlungsreihe<Us>;
        Bitboard einfach = vorwaerts<Us>(s.figuren[Bauer]) & leer;
        for (Bitboard b = einfach & bauernSchach; b;) {
            int nach = nimmErstesBit(b);
            l = fuegeHinzu(l, nach - Vor<Us>, nach, Bauer);
        }
        if (stufe >= 2)
            for (Bitboard b = vorwaerts<Us>(einfach & Reihe3<Us>) & leer & bauernSchach; b;) {
                int nach = nimmErstesBit(b);
                l = fuegeHinzu(l, nach - 2 * Vor<Us>, nach, Bauer);
            }
    }
    for (int art = Springer; art <= Dame; ++art) {
        // A piece of a kind gives check from squares reached by that same kind placed on the enemy
        // king's square, using the current occupancy.
        const Bitboard schachFelder = figurAngriffe(art, ek, belegt) & nichtEigen;
        for (int i = 0; i < s.anzahlArt[art]; ++i) {
            int von = s.felder[art][i];
            for (Bitboard b = figurAngriffe(art, von, belegt) & schachFelder; b;) l = fuegeHinzu(l, von, nimmErstesBit(b), art);
        }
    }
    // Moves off the line between an own slider and the enemy king.
    for (Bitboard steine = abzugsSteine<Us>(st, belegt); steine;) {
        const int von = nimmErstesBit(steine);
        // Only targets off the king-slider line are kept, because staying on it leaves the line
        // blocked.
        const Bitboard frei = ~Linie[ek][von];
        // A discovering piece may be of any kind, the king included.
        const int art = st.artAuf(Us, von);
        if (art == Bauer) {
            Bitboard einfach = vorwaerts<Us>(bit(von)) & leer & ~Umwandlungsreihe<Us>;
            Bitboard doppelt = vorwaerts<Us>(einfach & Reihe3<Us>) & leer;
            for (Bitboard b = (einfach | doppelt | (BauernAngriffe[Us][von] & schlagbar<Us>(st))) & frei &
                              ~Umwandlungsreihe<Us>;
                 b;)
                l = fuegeHinzu(l, von, nimmErstesBit(b), Bauer);
        } else {
            // King steps use the plain table here, and make rejects steps into attack.
            Bitboard ziele = (art == Koenig ? KoenigAngriffe[von] : figurAngriffe(art, von, belegt)) & nichtEigen & frei;
            for (Bitboard b = ziele; b;) l = fuegeHinzu(l, von, nimmErstesBit(b), art);
        }
    }
    return l;
}

// Order-keeping filter: each entry is compared with those already kept, so the first copy wins. A
// capture that also gives check is therefore listed once.
ZugEintrag_t* entferneDoppelte(ZugEintrag_t* anfang, ZugEintrag_t* ende) {
    ZugEintrag_t* schreib = anfang;
    for (ZugEintrag_t* p = anfang; p != ende; ++p) {
        bool schonDa = false;
        for (ZugEintrag_t* q = anfang; q != schreib && !schonDa; ++q) schonDa = *q == *p;
        if (!schonDa) *schreib++ = *p;
    }
    return schreib;
}

}  // namespace

bool imSchach(const Stellungsinfo_t& info, const Stellung_t& st) { return schachgeber(st, info.belegt) != 0; }

ZugEintrag_t* erzeugeAusweichzuege(const Stellungsinfo_t& info, const Stellung_t& st, ZugEintrag_t* liste) {
    Bitboard schach = schachgeber(st, info.belegt);
    return st.amZug == Weiss ? ausweichen<Weiss>(st, info.belegt, schach, liste)
                             : ausweichen<Schwarz>(st, info.belegt, schach, liste);
}

ZugEintrag_t* erzeugeAlle(const Stellungsinfo_t& info, const Stellung_t& st, ZugEintrag_t* liste) {
    Bitboard schach = schachgeber(st, info.belegt);
    // In check, the evasion generator replaces full generation.
    if (schach)
        return st.amZug == Weiss ? ausweichen<Weiss>(st, info.belegt, schach, liste)
                                 : ausweichen<Schwarz>(st, info.belegt, schach, liste);
    return st.amZug == Weiss ? alle<Weiss>(st, info.belegt, liste) : alle<Schwarz>(st, info.belegt, liste);
}

ZugEintrag_t* erzeugeSchlagzuege(const Stellungsinfo_t& info, const Stellung_t& st, Bitboard ziele,
                                 ZugEintrag_t* liste) {
    // In check, ziele is ignored and all evasions are returned.
    if (imSchach(info, st)) return erzeugeAusweichzuege(info, st, liste);
    return st.amZug == Weiss ? schlagzuege<Weiss>(st, info.belegt, ziele, liste)
                             : schlagzuege<Schwarz>(st, info.belegt, ziele, liste);
}

ZugEintrag_t* erzeugeSchlagUndSchachzuege(const Stellungsinfo_t& info, const Stellung_t& st, Bitboard ziele,
                                          int stufe, ZugEintrag_t* liste) {
    if (imSchach(info, st)) return erzeugeAusweichzuege(info, st, liste);
    ZugEintrag_t* ende = st.amZug == Weiss ? schlagzuege<Weiss>(st, info.belegt, ziele, liste)
                                           : schlagzuege<Schwarz>(st, info.belegt, ziele, liste);
    ende = st.amZug == Weiss ? schachzuege<Weiss>(st, info.belegt, stufe, ende)
                             : schachzuege<Schwarz>(st, info.belegt, stufe, ende);
    return entferneDoppelte(liste, ende);
}

bool istLegalErzeugt(const Stellungsinfo_t& info, const Stellung_t& st, Zug_t z) {
    const int us = st.amZug, them = us ^ 1;
    const int von = herkunftFeld(z), nach = zielFeld(z), art = zugArt(z);
    const int k = st.koenigsfeld(us);
    switch (art) {
        case Koenig:
            // The king's origin is cleared so that a slider behind it on the same line still
            // counts.
            return !feldAngegriffen(st, them, nach, info.belegt ^ bit(von));
        case Rochade: {
            const bool kurz = linieVon(nach) == 6;
            const int turm = kurz ? st.seite[us].turmKurz : st.seite[us].turmLang;
            // Occupancy after castling: the rook ends one square toward the centre from the king's
            // target. For example, g minus 1 gives f, and c plus 1 gives d.
            const Bitboard danach = (info.belegt & ~(bit(von) | bit(turm))) | bit(nach) | bit(nach + (kurz ? -1 : 1));
            return !feldAngegriffen(st, them, nach, danach);
        }
        case EnPassant: {
            const int opfer = us == Weiss ? nach + 8 : nach - 8;
            const Bitboard danach = (info.belegt ^ bit(von) ^ bit(opfer)) | bit(nach);
            // Both pawns leave their squares, so a rank pin through both is seen. The captured
            // pawn is masked out as an attacker, since it is gone.
            return !(angreiferVon(st, them, k, danach) & ~bit(opfer));
        }
        default:
            // Any other move is legal unless its piece is pinned and it leaves the line through
            // the king. gefesselt is filled by macheZug's full record, not by macheZugSchnell.
            return !(info.angriffe[us].gefesselt & bit(von)) || (Linie[k][von] & bit(nach));
    }
}

}  // namespace halveric
