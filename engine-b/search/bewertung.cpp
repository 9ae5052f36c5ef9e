// The evaluation: mobility and piece terms, king safety, the endgame king
// terms, the phase blend and the final scaling. Every term is computed for
// white and for black the same way and the difference taken.
#include "bewertung.h"

#include <algorithm>

#include "board/bitboard.h"
#include "masken.h"

namespace halveric {

namespace {

// Black uses 63 - feld, which flips both rank and file. The square tables are symmetric by file,
// so this reads the same entry a rank flip would.
template <int Us>
constexpr int tabellenfeld(int feld) {
    return Us == Weiss ? feld : 63 - feld;
}
// A square of white's pattern as seen by side Us.
template <int Us>
constexpr int gespiegelt(int feld) {
    // feld ^ 56 flips only the rank and keeps the file, which the asymmetric corner patterns below
    // need: square 8 (a7) becomes 48 (a2) for black.
    return Us == Weiss ? feld : feld ^ 56;
}
constexpr std::uint8_t rochaderechte(int seite) { return seite == Weiss ? WeissKurz | WeissLang : SchwarzKurz | SchwarzLang; }
constexpr std::uint8_t kurzeRochade(int seite) { return seite == Weiss ? WeissKurz : SchwarzKurz; }

// While a side may still castle its rooks do not count these squares.
template <int Us>
constexpr Bitboard RochadeSperrfelder = Us == Weiss ? bit(48) | bit(55) | bit(B1) | bit(G1) : bit(8) | bit(15) | bit(B8) | bit(G8);

constexpr Bitboard Rand = LinieA | LinieH | Reihe1 | Reihe8;

Bitboard koenigsfelder(Bitboard felder) {
    Bitboard b = 0;
    while (felder) b |= KoenigAngriffe[nimmErstesBit(felder)];
    return b;
}

// Mobility, piece terms and the attack units a side gathers against the enemy king.
struct Figurenbild {
    Packwert wert = 0;
    // A plain sum, not packed, which the enemy's king safety reads.
    int einheiten = 0;
};

template <int Us>
Packwert eingesperrteLaeufer(const Stellung_t& st, const Stellungsinfo_t& info) {
    constexpr int Them = Us ^ 1;
    const Bitboard laeufer = st.seite[Us].figuren[Laeufer];
    const Bitboard gedeckt = st.seite[Them].figuren[Bauer] & info.angriffe[Them].angegriffen;
    // The patterns are written for a white bishop trapped on black's side, and gespiegelt maps
    // them for black. Each matched pattern costs one LaeuferEingesperrt.
    auto steht = [&](int f) { return (laeufer & bit(gespiegelt<Us>(f))) != 0; };
    auto gedeckterBauer = [&](int f) { return (gedeckt & bit(gespiegelt<Us>(f))) != 0; };
    int n = 0;
    n += steht(8) && gedeckterBauer(17);                          // a7, b6
    n += steht(15) && gedeckterBauer(22);                         // h7, g6
    n += steht(B8) && gedeckterBauer(10) && gedeckterBauer(17);  // b8, c7, b6
    n += steht(G8) && gedeckterBauer(13) && gedeckterBauer(22);  // g8, f7, g6
    return n * LaeuferEingesperrt;
}

template <int Us>
Figurenbild figuren(const Stellung_t& st, const Stellungsinfo_t& info, const BauernEintrag_t& be) {
    constexpr int Them = Us ^ 1;
    const Seite_t& eigen = st.seite[Us];
    const Seite_t& feind = st.seite[Them];
    const Angriffe_t& ea = info.angriffe[Us];
    const Angriffe_t& fa = info.angriffe[Them];
    const Bitboard zone = KoenigAngriffe[st.koenigsfeld(Them)];
    Figurenbild e;
    // Pawn attacks on the enemy king zone add their units once, however many pawns take part.
    if (ea.bauern & zone) e.einheiten += EinheitenBauern;

    // A square counts for mobility when it is empty or enemy-held, is not hit by an enemy pawn,
    // and is either not attacked by the enemy or attacked twice by us. Enemy pieces other than
    // pawns always count.
    const Bitboard sicher =
        (~eigen.alle & ~fa.bauern & ~(fa.angegriffen & ~ea.doppelt)) | (feind.alle & ~feind.figuren[Bauer]);
    for (int i = 0; i < eigen.anzahlArt[Springer]; ++i) {
        const int f = eigen.felder[Springer][i];
        const Bitboard a = SpringerAngriffe[f];
        e.wert += Springerfelder[tabellenfeld<Us>(f)] + NM[anzahlBits(a & sicher)];
        if (a & sicher & zone) e.einheiten += EinheitenSpringer;
        if (be.vorposten[Us] & bit(f)) e.wert += SpringerVorposten[tabellenfeld<Us>(f)];
    }
    for (int i = 0; i < eigen.anzahlArt[Laeufer]; ++i) {
        const int f = eigen.felder[Laeufer][i];
        const Bitboard a = laeuferAngriffe(f, info.belegt);
        e.wert += BM[anzahlBits(a & sicher)];
        if (a & sicher & zone) e.einheiten += EinheitenLaeufer;
        if (be.vorposten[Us] & bit(f)) e.wert += LaeuferVorposten[tabellenfeld<Us>(f)];
    }
    // Rooks see through their own side's pieces but not through its king and pawns.
    const Bitboard turmSicht = eigen.figuren[Koenig] | eigen.figuren[Bauer] | feind.alle;
    const Bitboard turmSicher = st.rochaden & rochaderechte(Us) ? sicher & ~RochadeSperrfelder<Us> : sicher;
    for (int i = 0; i < eigen.anzahlArt[Turm]; ++i) {
        const Bitboard a = turmAngriffe(eigen.felder[Turm][i], turmSicht);
        e.wert += RM[anzahlBits(a & turmSicher)];
        if (a & turmSicher & zone) e.einheiten += EinheitenTurm;
    }
    // The queen counts only squares the enemy does not attack at all, plus the enemy queen's
    // square. QM's 28 entries cover counts 0 ... 27.
    const Bitboard dameSicher = (~eigen.alle & ~fa.angegriffen) | feind.figuren[Dame];
    for (int i = 0; i < eigen.anzahlArt[Dame]; ++i) {
        const Bitboard a = dameAngriffe(eigen.felder[Dame][i], info.belegt);
        e.wert += QM[anzahlBits(a & dameSicher)];
        if (a & dameSicher & zone) e.einheiten += EinheitenDame;
    }

    const Bitboard reihe7 = relativeReiheMaske(Us, 6);
    // The bonus comes once, however many rooks stand there. Relative ranks are 0-based, so 6 is
    // the seventh rank and 7 the eighth.
    if (eigen.figuren[Turm] & reihe7) {
        e.wert += TurmAuf7;
        if (feind.figuren[Bauer] & reihe7) e.wert += TurmAuf7Bauern;
        if (feind.figuren[Koenig] & relativeReiheMaske(Us, 7)) e.wert += TurmAuf7Koenig;
    }
    // rueckstaendigOffen holds pawns of both colours, so masking with the enemy pawns keeps only
    // the enemy's. Two rooks give three times the term.
    if (eigen.anzahlArt[Turm] && (be.rueckstaendigOffen & feind.figuren[Bauer]))
        e.wert += (eigen.anzahlArt[Turm] + 1) * TurmGegenRueckstaendige;

    e.wert -= eingesperrteLaeufer<Us>(st, info);
    if (eigen.anzahlArt[Laeufer] == 1) {
        // Own pawns on the colour the lone bishop does not use score, and those on its colour
        // cost: five against two gives +3 × LaeuferBauernfarbe.
        const Bitboard farbe = eigen.figuren[Laeufer] & HelleFelder ? HelleFelder : ~HelleFelder;
        e.wert += (anzahlBits(eigen.figuren[Bauer] & ~farbe) - anzahlBits(eigen.figuren[Bauer] & farbe)) *
                  LaeuferBauernfarbe;
    }

    const int k = st.koenigsfeld(Us);
    const int kl = linieVon(k), kr = reiheVon(k);
    // Only a king off every edge (files b–g, ranks 2–7), with no own pawn beside it, and only
    // while the enemy has a queen.
    if (feind.anzahlArt[Dame] && kl >= 1 && kl <= 6 && kr >= 1 && kr <= 6 &&
        !(eigen.figuren[Bauer] & KoenigAngriffe[k]))
        e.wert -= KoenigOhneBauern;

    // Loose pieces are own non-king pieces the enemy attacks and we do not defend, plus whatever
    // fa.bedroht marks. The count is capped at 6, the last table index.
    const Bitboard lose =
        (eigen.alle & ~eigen.figuren[Koenig] & fa.angegriffen & ~ea.angegriffen) | (fa.bedroht & eigen.alle);
    e.wert -= LoseFiguren[std::min(anzahlBits(lose), 6)];
    e.wert -= anzahlBits(ea.gefesselt & ~eigen.figuren[Bauer] & ~eigen.figuren[Koenig]) * Fesselung;
    return e;
}

// SH of the shelter pawns on the square's file and its neighbours, over the
// square's rank and the two in front of it.
template <int Us>
int schutzwert(int feld, Bitboard schutz) {
    const int r = relativeReihe(Us, feld), l = linieVon(feld);
    Bitboard band = 0;
    // The band runs from the king's relative rank up to two ranks forward, stopping at the eighth.
    for (int i = r; i <= std::min(r + 2, 7); ++i) band |= relativeReiheMaske(Us, i);
    schutz &= band;
    auto fehlt = [&](int linie) { return linie >= 0 && linie < 8 && !(schutz & LinienMaske[linie]); };
    // An off-board neighbour file never counts as missing. The index 3 × centre + sides runs 0 ...
    // 5; for example, a king on the h-file with its own file bare and the g-file covered reads
    // Schutz[3].
    return Schutz[3 * fehlt(l) + fehlt(l - 1) + fehlt(l + 1)];
}

template <int Us>
int koenigssicherheit(const Stellung_t& st, const Stellungsinfo_t& info, const BauernEintrag_t& be,
                      int feindlicheEinheiten) {
    constexpr int Them = Us ^ 1;
    const Seite_t& eigen = st.seite[Us];
    const Seite_t& feind = st.seite[Them];
    const Angriffe_t& fa = info.angriffe[Them];
    const int k = st.koenigsfeld(Us);
    // halb folds the file onto a ... d, so one table serves both wings. Beyond the third relative
    // rank, only a king on the rim of the fourth gets a value.
    const int r = relativeReihe(Us, k), l = linieVon(k), halb = l < 4 ? l : 7 - l;
    int h = r == 0 ? KoenigsfeldRang1[halb]
          : r == 1 ? KoenigsfeldRang2[halb]
          : r == 2 ? KoenigsfeldRang3[halb]
          : r == 3 && (l == 0 || l == 7) ? 31
                                         : 0;
    if (feindlicheEinheiten > 10) h -= feindlicheEinheiten - 10;

    const Bitboard zone = KoenigAngriffe[k];
    const Bitboard doppelt = zone & fa.doppelt;
    if (doppelt) {
        // One doubly attacked zone square costs 37, and two or more cost 79. Each such square the
        // enemy queen also reaches costs 61 more, or 99 when fewer than two free zone squares
        // touch it.
        h -= mehrAlsEins(doppelt) ? 79 : 37;
        Bitboard dameReicht = 0;
        for (int i = 0; i < feind.anzahlArt[Dame]; ++i) dameReicht |= dameAngriffe(feind.felder[Dame][i], info.belegt);
        for (Bitboard b = doppelt & dameReicht; b;) {
            const int f = nimmErstesBit(b);
            const int frei = anzahlBits(KoenigAngriffe[f] & zone & ~eigen.alle & ~fa.angegriffen);
            h -= frei >= 2 ? 61 : 99;
        }
    }
    // An open king file costs this much per enemy heavy piece: 15 for a rook, 18 for a queen.
    if (!((eigen.figuren[Bauer] | feind.figuren[Bauer]) & LinienMaske[l]))
        h -= 15 * feind.anzahlArt[Turm] + 18 * feind.anzahlArt[Dame];
    h -= 8 * anzahlBits(info.angriffe[Us].gefesselt & zone);

    const int hier = schutzwert<Us>(k, be.schutz[Us]);
    // Without castling rights, the shelter where the king stands counts. Otherwise it is 7/16 of
    // that plus 9/16 of the target castling square's shelter, plus 35: here -74 and target 1 give
    // (-518 + 9) / 16 = -31, then 4.
    if (!(st.rochaden & rochaderechte(Us))) {
        h += hier;
    } else {
        const int ziel = gespiegelt<Us>(st.rochaden & kurzeRochade(Us) ? G1 : C1);
        h += (7 * hier + 9 * schutzwert<Us>(ziel, be.schutz[Us])) / 16 + 35;
    }
    // Negative totals grow about quadratically, by at most 1500 more: h = -100 gives 100 · 90 · 26
    // / 8192 = 28, so -128.
    if (h < 0) h -= std::min(1500, h * (h + 10) * 26 / 8192);
    return h;
}

template <int Us>
int entwicklung(const Stellung_t& st) {
    const Seite_t& eigen = st.seite[Us];
    int e = 0;
    // A pawn still on its home square with the square ahead occupied costs 40.
    for (int f : {gespiegelt<Us>(51), gespiegelt<Us>(52)})  // d2, e2
        if ((eigen.figuren[Bauer] & bit(f)) && (st.belegt() & bit(vor(Us, f)))) e -= 40;
    const int leichte = anzahlBits((eigen.figuren[Springer] | eigen.figuren[Laeufer]) & relativeReiheMaske(Us, 0));
    e -= 50 * leichte;
    const Bitboard vorne = ~(relativeReiheMaske(Us, 0) | relativeReiheMaske(Us, 1));
    // Once the queen has left the first two ranks, each minor still on the back rank costs 42 more
    // on top of its 50.
    if (eigen.figuren[Dame] & vorne) e -= 42 * leichte;
    return e;
}

// The pawn-ending terms of one king: pawns near it, its passed pawns' paths,
// blockades, wing majorities and runaway passed pawns.
template <int Us>
int bauernendspiel(const Stellung_t& st, const BauernEintrag_t& be) {
    constexpr int Them = Us ^ 1;
    const Bitboard eigene = st.seite[Us].figuren[Bauer], feindliche = st.seite[Them].figuren[Bauer];
    const int k = st.koenigsfeld(Us), fk = st.koenigsfeld(Them);
    int w = EigeneBauernNah * anzahlBits(eigene & KoenigAngriffe[k]) +
            FeindlicheBauernNah * anzahlBits(feindliche & KoenigAngriffe[k]);

    const Bitboard frei = be.freibauern[Us];
    if (frei) {
        // The most advanced passed pawn: the lowest square for white, the highest for black.
        const int vorderster = Us == Weiss ? erstesBit(frei) : 63 - std::countl_zero(frei);
        // This is the distance from our king to the leading passer's stop square. Only distances 1
        // ... 3 score, and a passer on the last rank gives 0.
        const int d = relativeReihe(Us, vorderster) < 7 ? abstand(k, vor(Us, vorderster)) : 0;
        if (d >= 1 && d <= 3) w += KoenigBeimFreibauer[d];
    }
    bool davor = false;
    int ausreisser = 0;
    for (Bitboard b = frei; b;) {
        const int f = nimmErstesBit(b);
        davor |= (Freibauernspanne[Us][f] & bit(k)) && abstand(k, f) <= 2;
        // Outside the enemy king's square, with no own king in the way, nothing stops it.
        const int weg = 7 - std::max(relativeReihe(Us, f), 2);
        const int einholen = abstand(fk, feldAus(linieVon(f), Us == Weiss ? 7 : 0)) - (st.amZug == Them);
        // Only the relative rank of the furthest runaway counts: rank 5 gives 4 ×
        // AusreisserProReihe.
        if (einholen > weg && !(VorneSpalte[Us][f] & bit(k))) ausreisser = std::max(ausreisser, relativeReihe(Us, f));
    }
    if (davor) w += KoenigVorFreibauer;
    w += AusreisserProReihe * ausreisser;
    for (Bitboard b = be.freibauern[Them]; b;)
        if (VorneSpalte[Them][nimmErstesBit(b)] & bit(k)) {
            w += KoenigBlockiertFreibauer;
            break;
        }

    // Bits 0 ... 3 of each byte are files a ... d. A wing majority scores per extra pawn only on
    // the wing where the enemy king is absent.
    constexpr Bitboard Damenfluegel = 0x0F0F0F0F0F0F0F0FULL;
    for (Bitboard fluegel : {Damenfluegel, ~Damenfluegel}) {
        const int mehr = anzahlBits(eigene & fluegel) - anzahlBits(feindliche & fluegel);
        if (mehr > 0 && !(bit(fk) & fluegel)) w += Mehrheit * mehr;
    }
    return w;
}

template <int Us>
int endspielKoenig(const Stellung_t& st, const Stellungsinfo_t& info, bool nurBauern, const BauernEintrag_t& be) {
    const Seite_t& eigen = st.seite[Us];
    const int k = st.koenigsfeld(Us);
    // Squares the king may step on: not held by its own side and not attacked by the enemy.
    const Bitboard frei = ~eigen.alle & ~info.angriffe[Us ^ 1].angegriffen;
    const Bitboard schritt1 = KoenigAngriffe[k] & frei;
    int w = -zentrumsabstand(k);
    if ((bit(k) & Rand) && !(schritt1 & ~Rand)) w -= KoenigAmRand;
    // Squares reachable in one or two safe steps, with the king's own square excluded, capped at 9
    // for the ten-entry table.
    const int n = std::min(anzahlBits((schritt1 | (koenigsfelder(schritt1) & frei)) & ~bit(k)), 9);
    w -= KoenigsfreiheitStrafe[n];
    // A king with no safe step, on move, and with only pawns beside it gets a further penalty.
    if (n == 0 && st.amZug == Us && eigen.anzahl == 1 + eigen.anzahlArt[Bauer]) w -= NurBauernEingesperrt;
    if (nurBauern) w += bauernendspiel<Us>(st, be);
    return w;
}

// Opposite-coloured bishops with little else on the board draw often.
int skaliereUngleicheLaeufer(const Stellung_t& st, const BauernEintrag_t& be, int a) {
    const Seite_t& w = st.seite[Weiss];
    const Seite_t& b = st.seite[Schwarz];
    if (w.anzahlArt[Laeufer] != 1 || b.anzahlArt[Laeufer] != 1) return a;
    if (!(w.figuren[Laeufer] & HelleFelder) == !(b.figuren[Laeufer] & HelleFelder)) return a;
    // True when the side has exactly a king, its bishop, `turm` rooks and pawns.
    auto nur = [](const Seite_t& s, int turm) {
        return s.anzahl == 2 + turm + s.anzahlArt[Bauer] && s.anzahlArt[Turm] == turm;
    };
    int f;
    if (nur(w, 0) && nur(b, 0)) {
        // Passed pawns close together leave the weaker side fewer chances.
        auto v = [](Bitboard frei) {
            int links = 8, rechts = -1;
            for (; frei;) {
                const int l = linieVon(nimmErstesBit(frei));
                links = std::min(links, l);
                rechts = std::max(rechts, l);
            }
            // Returns 0 without passed pawns, 17 when they span at most four files, and 13
            // otherwise.
            return rechts < 0 ? 0 : rechts - links <= 3 ? 17 : 13;
        };
        f = 112 - v(be.freibauern[Weiss]) - v(be.freibauern[Schwarz]);
    } else if (nur(w, 1) && nur(b, 1)) {
        f = 16;
    } else {
        return a;
    }
    // Large values are compressed before scaling, so the cut does not grow with them. a = 2000
    // gives t = 1250, and with f = 112 the result is 2000 - 546 = 1454; a = 500 keeps t = a and
    // ends at 282.
    const int vz = a < 0 ? -1 : 1;
    int t = a;
    if (a > 1000 || a < -1000) t = a / 4 + vz * 750;
    if (a / 4 > 1250 || a / 4 < -1250) t = (a / 4 + vz * 750) / 2 + vz * 1000;
    return a - f * t / 256;
}

}  // namespace

int bewerte(const Stellung_t& st, const Stellungsinfo_t& info, Bewertungscache_t& cache) {
    const MaterialEintrag_t& me = materialEintrag(st, info.materialSchluessel, cache);
    const BauernEintrag_t& be = bauernEintrag(st, info.bauernSchluessel, cache);
    const Figurenbild weiss = figuren<Weiss>(st, info, be);
    const Figurenbild schwarz = figuren<Schwarz>(st, info, be);

    // Pawn structure, imbalance, pieces and tempo are summed while packed, and the tempo goes to
    // the side to move.
    Packwert p = be.wert + me.ungleichgewicht + weiss.wert - schwarz.wert;
    p += st.amZug == Weiss ? Tempo : -Tempo;

    // The plain terms join the halves after unpacking, so a large balance can
    // never run over into the other half.
    int mg = mgTeil(p);
    int eg = egTeil(p);
    // The endgame king terms join only while the phase leaves some endgame weight. King safety and
    // development join only while some midgame weight remains.
    if (me.phase < 256) {
        const Seite_t& w = st.seite[Weiss];
        const Seite_t& b = st.seite[Schwarz];
        const bool nurBauern = w.anzahl == 1 + w.anzahlArt[Bauer] && b.anzahl == 1 + b.anzahlArt[Bauer];
        eg += endspielKoenig<Weiss>(st, info, nurBauern, be) - endspielKoenig<Schwarz>(st, info, nurBauern, be);
    }
    if (me.phase > 0) {
        const int hw = koenigssicherheit<Weiss>(st, info, be, schwarz.einheiten);
        const int hb = koenigssicherheit<Schwarz>(st, info, be, weiss.einheiten);
        // Each king's safety is weighted by its own side's material above 5000. At 10000 the
        // factor is 19, and h = -100 then adds (19 · -100) · 20 / 1024 = -37 for white.
        mg += ((me.material[Weiss] - 5000) / 256 * hw - (me.material[Schwarz] - 5000) / 256 * hb) * 20 / 1024;
        mg += entwicklung<Weiss>(st) - entwicklung<Schwarz>(st);
    }
    int a = blende(me.phase, mg, eg, me.bilanz);

    a = skaliereUngleicheLaeufer(st, be, a);
    // Without pawns the side ahead rarely wins.
    const int bauernW = st.seite[Weiss].anzahlArt[Bauer], bauernB = st.seite[Schwarz].anzahlArt[Bauer];
    // When the pawnless side leads or the score is level, its lead shrinks by 1300, never past a
    // score of 1 for the other side: -2000 becomes -700, and -500 becomes 1.
    if (!bauernB && bauernW && a <= 0) a = std::min(1, a + 1300);
    if (!bauernW && bauernB && a >= 0) a = std::max(-1, a - 1300);
    return st.amZug == Weiss ? a : -a;
}

// Recomputes the whole piece pass for one side and keeps only its units; the pawn entry comes from
// the cache.
int angriffseinheiten(const Stellung_t& st, const Stellungsinfo_t& info, int seite, Bewertungscache_t& cache) {
    const BauernEintrag_t& be = bauernEintrag(st, info.bauernSchluessel, cache);
    return seite == Weiss ? figuren<Weiss>(st, info, be).einheiten : figuren<Schwarz>(st, info, be).einheiten;
}

int statischeBewertung(const Stellung_t& st, const Stellungsinfo_t& info, Bewertungscache_t& cache) {
    // The cache is direct-mapped: the low 14 bits of the key pick the slot, and a different key
    // simply overwrites it.
    BewertungsEintrag_t& c = cache.bewertungen[info.schluessel & (Bewertungscache_t::BewertungsEintraege - 1)];
    if (c.schluessel == info.schluessel) return c.wert;
    const Erkennung_t e = erkenne(st);
    // An exact recognizer value replaces the evaluation. Otherwise the recognizer's adjustment,
    // which is 0 when nothing was recognised, is added.
    c.wert = e.art == Erkannt::Exakt ? e.wert : bewerte(st, info, cache) + e.wert;
    c.schluessel = info.schluessel;
    return c.wert;
}

}  // namespace halveric
