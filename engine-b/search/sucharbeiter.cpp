// The tree search of one thread: the node search with null move, futility,
// reductions and extensions, the quiescence search with checks, and the
// choice of each node's first move.
#include "sucharbeiter.h"

#include <algorithm>

#include "board/angriffe.h"
#include "board/bitboard.h"
#include "board/spielende.h"
#include "board/zuggenerator.h"
#include "knowledge/bitbasen.h"
#include "masken.h"
#include "teilung.h"
#include "transpositionstabelle.h"

namespace halveric {

namespace {

// Piece values for the exchange rules of extensions and the quiescence search.
constexpr int Stueckwert[7] = {0, 1, 3, 3, 5, 10, 99};

constexpr int ziehendeArt(int art) {
    return art <= Koenig ? art : art == EnPassant ? Bauer : art == Rochade ? Koenig : art - UmwSpringer + Springer;
}

// The piece of side `ziehender`, worth `wert`, on `nach` with the occupancy
// `belegt` after its move: the opponent cannot take it there, or it is
// defended there and no cheaper enemy piece attacks it. `ohne` is the origin
// of a mover that has not left it yet.
bool sicheresFeld(const Stellung_t& st, int ziehender, int nach, int wert, Bitboard belegt, Bitboard ohne) {
    const int gegner = ziehender ^ 1;
    const Bitboard angreifer = angreiferVon(st, gegner, nach, belegt);
    if (!angreifer) return true;
    if (!(angreiferVon(st, ziehender, nach, belegt) & ~ohne)) return false;
    for (int art = Bauer; art < Koenig; ++art)
        if (Stueckwert[art] < wert && (angreifer & st.seite[gegner].figuren[art])) return false;
    return true;
}

// A move after which no earlier position can come back: captures, pawn
// moves, promotions, castling and en passant.
constexpr bool istUmkehrbar(Zug_t z, int geschlagen) {
    const int art = zugArt(z);
    return !geschlagen && art >= Springer && art <= Koenig;
}

bool nurKoenigeUndBauern(const Stellung_t& st) {
    return st.seite[Weiss].anzahl == 1 + st.seite[Weiss].anzahlArt[Bauer] &&
           st.seite[Schwarz].anzahl == 1 + st.seite[Schwarz].anzahlArt[Bauer];
}

constexpr Bitboard Ecken = bit(A1) | bit(H1) | bit(A8) | bit(H8);

}  // namespace

Sucharbeiter_t::Sucharbeiter_t(SucheGemeinsam_t& gemeinsam) : g_(gemeinsam) {}

void Sucharbeiter_t::neueSuche(const Stellung_t& st) {
    st_ = st;
    for (Ebene_t& e : ebene_) e = Ebene_t{};
    berechneInfo(st_, ebene_[0].info);
    vergiss();
    punkt_ = nullptr;
}

void Sucharbeiter_t::vergiss() {
    for (Ebene_t& e : ebene_) e.killer1 = e.killer2 = 0;
    historie_[Weiss].leeren();
    historie_[Schwarz].leeren();
    suchNummer_ = g_.suchNummer.load(std::memory_order_relaxed);
}

bool Sucharbeiter_t::stopGesetzt() const { return g_.stop->load(std::memory_order_relaxed); }

bool Sucharbeiter_t::abgebrochen() const {
    for (const Teilungspunkt_t* sp = punkt_; sp; sp = sp->eltern)
        if (sp->abbruch.load(std::memory_order_relaxed)) return true;
    return false;
}

void Sucharbeiter_t::zaehleKnoten(int p) {
    const std::uint64_t n = knoten_.load(std::memory_order_relaxed) + 1;
    knoten_.store(n, std::memory_order_relaxed);
    if (p > selTiefe_.load(std::memory_order_relaxed)) selTiefe_.store(p, std::memory_order_relaxed);
    if ((n & 1023) == 0 && g_.hartesEnde()) g_.stop->store(true, std::memory_order_relaxed);
}

void Sucharbeiter_t::setzeKind(int p, Zug_t z) {
    Ebene_t& e = ebene_[p];
    e.zug = z;
    e.nullzug = false;
    e.geschlagen = rueck_[p].geschlageneArt;
    ebene_[p + 1].umkehrbarSeitWurzel = e.umkehrbarSeitWurzel && istUmkehrbar(z, e.geschlagen);
}

bool Sucharbeiter_t::wiederholung(int p) const {
    const std::uint64_t k = ebene_[p].info.schluessel;
    for (int q = p - 1; q >= 0; --q) {
        const Ebene_t& e = ebene_[q];
        if (e.nullzug || !istUmkehrbar(e.zug, e.geschlagen)) return false;
        if (p - q >= 4 && (p - q) % 2 == 0 && e.info.schluessel == k) return true;
    }
    if (!ebene_[p].umkehrbarSeitWurzel) return false;
    for (int i = 0; i < st_.historieAnzahl - 1; ++i)
        if (st_.historie[i] == k) return true;
    return false;
}

int Sucharbeiter_t::vorherigesZiel(int p) const {
    if (p == 0 || ebene_[p - 1].nullzug) return -1;
    return zielFeld(ebene_[p - 1].zug);
}

Ordnung_t Sucharbeiter_t::ordnung(int p) const {
    const Ebene_t& e = ebene_[p];
    return {st_, e.info, historie_[st_.amZug], e.killer1, e.killer2, vorherigesZiel(p)};
}

bool Sucharbeiter_t::nullzugErlaubt(int p, int beta) const {
    if (ebene_[p - 1].nullzug) return p >= 2 && !ebene_[p - 2].nullzug;
    if (beta >= ebene_[p].statisch) return false;
    // A lone knight or pinned pieces give too little to pass with: zugzwang is likely.
    const Seite_t& s = st_.seite[st_.amZug];
    const Bitboard figuren = s.alle & ~s.figuren[Bauer] & ~s.figuren[Koenig];
    const Bitboard gefesselt = figuren & ebene_[p].info.angriffe[st_.amZug].gefesselt;
    const int n = anzahlBits(figuren) - anzahlBits(gefesselt) -
                  (anzahlBits(s.figuren[Springer] & ~gefesselt) == 1 ? 1 : 0);
    return n > 0;
}

bool Sucharbeiter_t::sicheresZiel(int p, Zug_t z) const {
    return sicheresFeld(st_, st_.amZug ^ 1, zielFeld(z), Stueckwert[ziehendeArt(zugArt(z))], ebene_[p + 1].info.belegt, 0);
}

Vorpruefung Sucharbeiter_t::vorpruefung(int p, Zug_t z, bool imSchach) const {
    const Stellungsinfo_t& info = ebene_[p].info;
    const int von = herkunftFeld(z), nach = zielFeld(z), art = zugArt(z);
    if (!istLegalErzeugt(info, st_, z)) return Vorpruefung::Illegal;
    if (imSchach && art == Koenig) return Vorpruefung::Verlaengert;
    if (!imSchach && !gibtSchach(st_, info.belegt, z)) return Vorpruefung::Unverlaengert;
    const Bitboard danach = info.belegt ^ bit(von) ^ bit(nach);
    return sicheresFeld(st_, st_.amZug, nach, Stueckwert[art], danach, bit(von)) ? Vorpruefung::Verlaengert
                                                                                  : Vorpruefung::Unverlaengert;
}

int Sucharbeiter_t::verlaengerung(int p, Zug_t z, const Knotenlage_t& k) const {
    const Ebene_t& e = ebene_[p];
    const int art = zugArt(z);
    const bool schlag = e.geschlagen != 0;
    int ext = 0;
    if (k.imSchach && (art == Koenig || schlag || sicheresZiel(p, z))) ++ext;
    if (schachgeber(st_, ebene_[p + 1].info.belegt) && (schlag || sicheresZiel(p, z))) ++ext;
    if (art == Dame && e.geschlagen == Dame && p > 0 && ebene_[p - 1].geschlagen == Dame) ++ext;
    if (schlag && e.geschlagen != Bauer && nurKoenigeUndBauern(st_)) ext += (k.tiefe + 4) / 4;
    return ext;
}

Zugergebnis Sucharbeiter_t::sucheZug(int p, Zug_t z, const Knotenlage_t& k, int alpha, bool erster, int& gemacht,
                                     int& geschlagen, int& wert) {
    Ebene_t& e = ebene_[p];
    const int art = zugArt(z), nach = zielFeld(z);
    const bool still = art <= Koenig && !(st_.seite[st_.amZug ^ 1].alle & bit(nach)) &&
                       !(art == Bauer && relativeReihe(st_.amZug, nach) == 6);
    // Futility skips a quiet move without extension far below alpha. It is
    // decided before the move is made, which most skipped moves never are.
    // Also in check: king moves and evasions to safe squares are extended and
    // so never skipped; a blocking piece the opponent wins is.
    if (still && k.vergeblichePruefen && k.tiefe < 4 && alpha > -MattGrenze && k.beta < MattGrenze &&
        (e.statisch != 0 || gemacht > 0) && e.statisch + (k.tiefe < 2 ? 1000 : 5000) < alpha) {
        const Vorpruefung v = vorpruefung(p, z, k.imSchach);
        if (v == Vorpruefung::Illegal) return Zugergebnis::Illegal;
        if (v == Vorpruefung::Unverlaengert) {
            ++gemacht;
            return Zugergebnis::Uebersprungen;
        }
    }
    if (!macheZug(st_, e.info, ebene_[p + 1].info, z, rueck_[p])) return Zugergebnis::Illegal;
    setzeKind(p, z);
    ++gemacht;
    if (e.geschlagen) ++geschlagen;

    const int ext = verlaengerung(p, z, k);
    const bool ruhig = ext == 0 && still;
    int r = 0;
    if (ruhig && gemacht > k.unreduziert && z != e.killer1 && z != e.killer2 &&
        !((bit(herkunftFeld(z)) | bit(zielFeld(z))) & e.drohFeld)) {
        const int x = gemacht + geschlagen + 3 * (geschlagen >= 3) + (k.nichtPv > 4) + k.nichtPv % 2;
        r = 2;
        if (x > 5) r = std::max(2, 2 * ((k.tiefe + 6) / 8));
        if (x > 12) r = std::max(r, k.tiefe * 5 / 16);
    }
    if (ruhig && gemacht > k.zusatzNach) r += 2;
    const int betaStrich = erster || k.tiefe < 2 ? k.beta : alpha + 1;
    auto abstand = [&](int b) { return alpha + 1 < b ? 0 : k.nichtPv + 1; };
    int v = -suche(-betaStrich, -alpha, k.tiefe + ext - r - 2, abstand(betaStrich), p + 1);
    if (v >= betaStrich && (r > 0 || v < k.beta) && !stopGesetzt())
        v = -suche(-k.beta, -alpha, k.tiefe + ext - 2, abstand(k.beta), p + 1);
    nimmZurueck(rueck_[p]);
    wert = v;
    return Zugergebnis::Gesucht;
}

void Sucharbeiter_t::merkeSchnitt(int p, Zug_t z, int tiefe, int gemacht) {
    Ebene_t& e = ebene_[p];
    if (zielFeld(z) != vorherigesZiel(p) && z != e.killer1 && zugArt(z) != EnPassant && !(bit(zielFeld(z)) & Ecken)) {
        e.killer2 = e.killer1;
        e.killer1 = z;
    }
    if (gemacht > 1) historie_[st_.amZug].erhoehe(z, tiefe / 2 + 2);
}

// At deep nodes without a table move: the move whose child the table rates
// best; a mate is taken at once, a stalemate or repetition counts as 0.
Zug_t Sucharbeiter_t::tabellenVorlauf(int p, int tiefe) {
    Ebene_t& kind = ebene_[p + 1];
    Zug_t bester = 0;
    int besterWert = 0;
    for (ZugEintrag_t eintrag : wahl_[p]) {
        const Zug_t z = zugAusEintrag(eintrag);
        if (!macheZugSchnell(st_, ebene_[p].info, kind.info, z, rueck_[p])) continue;
        setzeKind(p, z);
        int ergebnis = 0;
        bool bewertet = true;
        int wert = 0;
        TabellenTreffer_t t;
        if (!hatLegalenZug(kind.info, st_, &ergebnis)) {
            if (ergebnis != 0) {
                nimmZurueck(rueck_[p]);
                return z;
            }
        } else if (!wiederholung(p + 1)) {
            bewertet = g_.tabelle->probe(kind.info.schluessel, p + 1, t) && t.schranke != Untergrenze &&
                       (t.tiefe + 2 >= tiefe || t.wert >= MattGrenze || t.wert <= -MattGrenze);
            wert = -t.wert;
        }
        nimmZurueck(rueck_[p]);
        if (bewertet && (!bester || wert > besterWert)) {
            bester = z;
            besterWert = wert;
        }
    }
    return bester;
}

// A queen move next to the enemy king, onto a square no other enemy piece
// guards, that mates.
Zug_t Sucharbeiter_t::damenmatt(int p) {
    const int gegner = st_.amZug ^ 1;
    const Bitboard nah = KoenigAngriffe[st_.koenigsfeld(gegner)];
    const Bitboard verteidiger = st_.seite[gegner].alle & ~st_.seite[gegner].figuren[Koenig];
    Ebene_t& kind = ebene_[p + 1];
    for (ZugEintrag_t eintrag : wahl_[p]) {
        const Zug_t z = zugAusEintrag(eintrag);
        if (zugArt(z) != Dame || !(nah & bit(zielFeld(z)))) continue;
        const Bitboard danach = ebene_[p].info.belegt ^ bit(herkunftFeld(z));
        if (angreiferVon(st_, gegner, zielFeld(z), danach) & verteidiger) continue;
        if (!macheZugSchnell(st_, ebene_[p].info, kind.info, z, rueck_[p])) continue;
        const bool matt = imSchach(kind.info, st_) && !hatLegalenZug(kind.info, st_, nullptr);
        nimmZurueck(rueck_[p]);
        if (matt) return z;
    }
    return 0;
}

void Sucharbeiter_t::waehleErstenZug(int p, int tiefe, bool imSchach, Zug_t ttZug) {
    Zugwahl_t& w = wahl_[p];
    if (ttZug && w.enthaelt(ttZug)) {
        w.setzeErsten(ttZug);
        return;
    }
    const Zug_t z = tiefe >= 10 ? tabellenVorlauf(p, tiefe) : imSchach ? Zug_t(0) : damenmatt(p);
    if (z)
        w.setzeErsten(z);
    else
        w.waehleWiederschlag(ordnung(p));
}

int Sucharbeiter_t::suche(int alpha, int beta, int tiefe, int nichtPv, int p) {
    if (p >= MaxPly) return 0;
    Ebene_t& e = ebene_[p];
    if (wiederholung(p) || ungenuegendesMaterial(st_)) return 0;
    if (tiefe < 0) return ruhesuche(alpha, beta, -1, p);
    zaehleKnoten(p);
    e.besterZug = 0;
    e.drohFeld = 0;
    e.ttZug = 0;
    e.mattDrohung = false;
    e.bitbaseGefunden = false;

    TabellenTreffer_t t;
    if (g_.tabelle->probe(e.info.schluessel, p, t)) {
        e.ttZug = t.zug;
        e.mattDrohung = t.mattDrohung;
        if (t.tiefe >= tiefe && beta == alpha + 1 &&
            (t.schranke == Exakt || (t.schranke == Untergrenze && t.wert >= beta) ||
             (t.schranke == Obergrenze && t.wert <= alpha)))
            return t.wert;
    }
    if (abgebrochen() || stopGesetzt()) return 0;
    const bool imSchach = schachgeber(st_, e.info.belegt) != 0;
    const Ebene_t& eltern = ebene_[p - 1];

    // Files are read only where a subtree is big enough to pay for it.
    int bitbase;
    if (g_.bitbasen->aktiv() && !st_.rochaden && st_.seite[Weiss].anzahl + st_.seite[Schwarz].anzahl <= 5 &&
        (tiefe >= (nichtPv ? 26 : 12) || eltern.bitbaseGefunden || eltern.geschlagen) &&
        probe_bitbase(st_, *g_.bitbasen, tiefe < 4, bitbase)) {
        e.bitbaseGefunden = true;
        e.bitbaseWert = st_.amZug == Weiss ? bitbase : -bitbase;
        if (eltern.bitbaseGefunden && -eltern.bitbaseWert != e.bitbaseWert) return beta;
        // The value itself is the score (+1, 0, -1): it settles the node only where
        // the window asks won or not, drawn or not. A win scored far above the
        // evaluation would cut every won subtree at once, and the search, blind
        // to how the win goes on, could no longer find the mate (KBNK went
        // unconverted).
        const int wert = e.bitbaseWert;
        if ((wert <= 0 && wert < alpha) || (wert >= 0 && wert > beta)) return wert;
    }

    e.statisch = statischeBewertung(st_, e.info, cache_);
    if (tiefe >= 2 && !imSchach && !e.mattDrohung && !(e.bitbaseGefunden && eltern.bitbaseGefunden) &&
        nullzugErlaubt(p, beta)) {
        const int r = tiefe - 8 - 2 * (tiefe >= 20) - 2 * (tiefe >= 36);
        e.nullzug = true;
        e.zug = 0;
        e.geschlagen = 0;
        ebene_[p + 1].umkehrbarSeitWurzel = false;
        const std::uint8_t ep = macheNullzug(st_, e.info, ebene_[p + 1].info);
        const int v = -suche(-beta, -beta + 1, r, nichtPv + 1, p + 1);
        nimmNullzugZurueck(st_, ep);
        e.nullzug = false;
        if (stopGesetzt() || abgebrochen()) return 0;
        if (v >= beta && nichtPv > 0) return v >= MattGrenze ? beta : v;
        if (v < -MattGrenze && alpha >= -MattGrenze + 1) e.mattDrohung = true;
        if (const Zug_t widerlegung = ebene_[p + 1].besterZug) e.drohFeld = bit(zielFeld(widerlegung));
    }

    Zugwahl_t& w = wahl_[p];
    w.erzeugeAlle(e.info, st_);
    waehleErstenZug(p, tiefe, imSchach, e.ttZug);
    const Knotenlage_t k{beta, tiefe, nichtPv, 1, imSchach};
    const Ordnung_t o = ordnung(p);
    const int alphaAnfang = alpha;
    int bester = -Matt;
    Zug_t besterZug = 0;
    int gemacht = 0, geschlagen = 0, gesucht = 0;
    while (const Zug_t z = w.naechster(o)) {
        if (abgebrochen()) break;
        const std::uint64_t vorher = knoten();
        int wert;
        const Zugergebnis ergebnis = sucheZug(p, z, k, alpha, gesucht == 0, gemacht, geschlagen, wert);
        if (ergebnis != Zugergebnis::Gesucht) continue;
        if (stopGesetzt() || abgebrochen()) return 0;
        ++gesucht;
        if (wert > bester) {
            bester = wert;
            besterZug = z;
            if (wert > alpha) {
                alpha = wert;
                if (wert >= beta) {
                    merkeSchnitt(p, z, tiefe, gemacht);
                    break;
                }
            }
        }
        if (gesucht == 1 && knoten() - vorher < 18) continue;
        Teilungsergebnis r{alpha, bester, besterZug, gemacht, geschlagen};
        if (teile(p, k, r)) {
            if (stopGesetzt() || abgebrochen()) return 0;
            alpha = r.alpha;
            bester = r.bester;
            besterZug = r.besterZug;
            gemacht = r.gemacht;
            if (bester >= beta) merkeSchnitt(p, besterZug, tiefe, gemacht);
            break;
        }
    }
    if (stopGesetzt() || abgebrochen()) return 0;
    if (gemacht == 0) {
        bester = imSchach ? -Matt + p : 0;
        g_.tabelle->speichere(e.info.schluessel, p, bester, tiefe, nichtPv, Exakt, false, 0);
        return bester;
    }
    // Every move fell to futility: the static evaluation stands for them.
    if (!besterZug) return e.statisch;
    e.besterZug = besterZug;
    const Schranke s = bester >= beta ? Untergrenze : bester > alphaAnfang ? Exakt : Obergrenze;
    g_.tabelle->speichere(e.info.schluessel, p, bester, tiefe, nichtPv, s, e.mattDrohung, besterZug);
    return bester;
}

// A capture that gives away the capturing piece for less.
bool Sucharbeiter_t::verlustSchlag(int p, Zug_t z) const {
    const int art = zugArt(z);
    const int geschlagen = ebene_[p].geschlagen;
    if (!geschlagen || art >= Koenig || Stueckwert[geschlagen] >= Stueckwert[art]) return false;
    const int nach = zielFeld(z);
    const Bitboard belegt = ebene_[p + 1].info.belegt;
    return angreiferVon(st_, st_.amZug, nach, belegt) && !angreiferVon(st_, st_.amZug ^ 1, nach, belegt);
}

int Sucharbeiter_t::ruhesuche(int alpha, int beta, int stufe, int p) {
    if (p >= MaxPly) return 0;
    zaehleKnoten(p);
    Ebene_t& e = ebene_[p];
    e.besterZug = 0;
    if (stopGesetzt()) return 0;
    const bool imSchach = schachgeber(st_, e.info.belegt) != 0;
    int basis, statisch = 0;
    if (imSchach) {
        if ((p >= 4 && ebene_[p - 4].info.schluessel == e.info.schluessel) || ungenuegendesMaterial(st_)) return 0;
        basis = -Matt + p;
    } else {
        if (p > 0 && ungenuegendesMaterial(st_)) return 0;
        basis = statisch = statischeBewertung(st_, e.info, cache_);
        if (basis >= beta) return basis;
        alpha = std::max(alpha, basis);
    }

    // Only pieces whose capture could lift the score above alpha are targets;
    // when the margin is thin only undefended ones.
    Bitboard ziele = 0;
    bool epZiel = false;
    if (!imSchach) {
        const int m = 70 * stufe;
        const Seite_t& feind = st_.seite[st_.amZug ^ 1];
        const Bitboard gedeckt = e.info.angriffe[st_.amZug ^ 1].angegriffen;
        // The evaluation weighs material (256 + phase) / 256 times, up to twice
        // in the midgame: a gain by the single table value would leave out the
        // recapture of an equal piece whenever the window is narrow.
        const int gewicht = 256 + materialEintrag(st_, e.info.materialSchluessel, cache_).phase;
        for (int art = Bauer; art <= Dame; ++art) {
            const int n = feind.anzahlArt[art];
            if (!n) continue;
            const int wert = art == Bauer ? (n == 1 ? 1550 : 1050) : materialwert(art, n) - materialwert(art, n - 1);
            const int gewinn = wert * gewicht / 256;
            const int ueber = statisch + gewinn - alpha + m;
            if (ueber <= 0) continue;
            ziele |= ueber > 330 ? feind.figuren[art] : feind.figuren[art] & ~gedeckt;
            if (art == Bauer) epZiel = true;
        }
    }
    // Checks are generated in the first two quiescence plies only, one for
    // each side; deeper plies generate captures alone. With piece checks at
    // every level the tree explodes: a depth-4 search of the benchmark
    // positions did not finish in 40 s.
    const int schachStufe = stufe == -1 ? (alpha < statisch + 520 ? 2 : 1) : 0;
    Zugwahl_t& w = wahl_[p];
    w.uebernimm(stufe >= -2 ? erzeugeSchlagUndSchachzuege(e.info, st_, ziele, schachStufe, w.liste())
                            : erzeugeSchlagzuege(e.info, st_, ziele, w.liste()));
    const Ordnung_t o{st_, e.info, historie_[st_.amZug], 0, 0, vorherigesZiel(p)};
    int bester = basis;
    while (const Zug_t z = w.naechster(o)) {
        if (!imSchach && zugArt(z) == EnPassant && !epZiel) continue;
        Stellungsinfo_t& kind = ebene_[p + 1].info;
        if (!macheZugSchnell(st_, e.info, kind, z, rueck_[p])) continue;
        setzeKind(p, z);
        if (!imSchach && verlustSchlag(p, z) && !schachgeber(st_, kind.belegt)) {
            nimmZurueck(rueck_[p]);
            continue;
        }
        berechneAlleAngriffe(st_, kind);
        const int v = -ruhesuche(-beta, -alpha, stufe - 1, p + 1);
        nimmZurueck(rueck_[p]);
        if (v > bester) {
            bester = v;
            e.besterZug = z;
            if (v > alpha) {
                alpha = v;
                if (v >= beta) break;
            }
        }
    }
    return bester;
}

}  // namespace halveric
