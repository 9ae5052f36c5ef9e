/*
 * Runs the iterative-deepening search from the root and reports its results. suche runs one pass
 * per iteration at depth 2*i+1 half-plies. Each pass, wurzelsuche, gives every root move to the
 * main searcher's sucheZug inside an aspiration window, then stores score, depth and nodes in
 * wurzel_. The root list is sorted between iterations, and hauptvariante rebuilds lines from the
 * table for output. The stop flag, table, bitbases and worker list reach every searcher through
 * gemeinsam_. bestwert_ keeps the last reported score so that a suppressed one is printed by
 * zeigeSchluss at the end.
 */
#include "suche.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "ausgabe.h"
#include "board/angriffe.h"
#include "board/spielende.h"
#include "board/zugausfuehrung.h"
#include "neuro/zeitkontrolle.h"
#include "optionen.h"

namespace halveric {

// The main searcher always sits in worker slot 0, and the worker count stays 1 until co-searchers
// are added.
Suche_t::Suche_t()
    : gemeinsam_(std::make_unique<SucheGemeinsam_t>()), haupt_(std::make_unique<Sucharbeiter_t>(*gemeinsam_)) {
    gemeinsam_->stop = &stop_;
    gemeinsam_->tabelle = &tabelle_;
    gemeinsam_->bitbasen = &bitbasen_;
    gemeinsam_->arbeiter[0] = haupt_.get();
    gemeinsam_->anzahlArbeiter = 1;
}

// Calls beende() first, then drops every co-searcher by shrinking their number to zero.
Suche_t::~Suche_t() {
    beende();
    passeMitsucherAn(0);
}

// Clearing pondern_ ends the wait in warteWaehrendPonder. The node count sums over the worker
// list, so it is read under the lock.
void Suche_t::ponderhit() {
    pondern_ = false;
    std::uint64_t knoten;
    {
        // The list of searching threads may just be changing at a search start.
        std::lock_guard<std::mutex> sperre(gemeinsam_->sperre);
        knoten = gemeinsam_->knoten();
    }
    // The search stops at once only if an iteration has finished and either the last decision was
    // not to go on or the soft time limit has passed. Otherwise it keeps running under the clock.
    if (gemeinsam_->wurzelzugDa && (!weiter_ || zeit_->weichesEnde(std::int64_t(knoten)))) stop_ = true;
}

std::int64_t Suche_t::zeitMs() const { return jetztMs() - zeit_->start; }

void Suche_t::warteWaehrendPonder() {
    // An infinite search also keeps its result until "stop".
    while (pondern_ || (unendlich_ && !stop_)) std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// ClearHash works once: the option is reset to false so that the next call does not clear the
// table again.
void Suche_t::richteEin(Optionen_t& optionen) {
    if (optionen.wert(OptClearHash)) {
        optionen.setze(OptClearHash, 0, "false");
        tabelle_.leeren();
    }
    // Option values are in megabytes, and << 20 turns them into bytes. The hash gets at least 1
    // MB.
    tabelle_.groesse(std::size_t(std::max(1, optionen.wert(OptHash))) << 20);
    bitbasen_.set_cache_size(std::size_t(optionen.wert(OptBitbaseCache)) << 20);
    bitbasen_.setzePfad(optionen.text(OptBitbasePath));
    // The main searcher counts as one of the processors. For example, 4 processors give 3
    // co-searchers, and 0 is raised to 1, giving none.
    passeMitsucherAn(std::clamp(optionen.wert(OptNumberOfProcessors), 1, MaxSucher) - 1);
}

void Suche_t::stelleEin() {
    // Usually done already while the engine waited (see Sucher_t::ruesteVor); then nothing changes here.
    richteEin(*optionen_);
    multiPv_ = std::max(1, optionen_->wert(OptMultiPV));
    multiPvFenster_ = optionen_->wert(OptMultiPVScore) * 10;
}

// Returns early when the count is unchanged, so threads are not rebuilt on every search. The
// worker count drops to 1 under the lock before the old co-searchers are destroyed, so node
// counting never reads freed workers. The new ones are published, again under the lock, only after
// all of them are built.
void Suche_t::passeMitsucherAn(int anzahl) {
    if (int(mitsucher_.size()) == anzahl) return;
    {
        std::lock_guard<std::mutex> sperre(gemeinsam_->sperre);
        gemeinsam_->anzahlArbeiter = 1;
    }
    mitsucher_.clear();
    for (int i = 0; i < anzahl; ++i) mitsucher_.push_back(std::make_unique<Mitsucher_t>(*gemeinsam_));
    std::lock_guard<std::mutex> sperre(gemeinsam_->sperre);
    for (int i = 0; i < anzahl; ++i) gemeinsam_->arbeiter[i + 1] = &mitsucher_[std::size_t(i)]->arbeiter();
    gemeinsam_->anzahlArbeiter = anzahl + 1;
}

// Needs haupt_->neueSuche first, because generation reads the main searcher's ply-0 info and
// position. Moves given in advance are taken as they are.
void Suche_t::bildeWurzelliste() {
    anzahlWurzel_ = 0;
    if (wurzelVorgegeben_) {
        for (int i = 0; i < wurzelAnzahl_; ++i) wurzel_[anzahlWurzel_++] = {zugAusEintrag(wurzelzuege_[i])};
        return;
    }
    ZugEintrag_t liste[MaxZuege];
    const ZugEintrag_t* ende = wurzelzuege(haupt_->ebene(0).info, haupt_->stellung(), "", true, liste);
    for (const ZugEintrag_t* p = liste; p != ende; ++p) wurzel_[anzahlWurzel_++] = {zugAusEintrag(*p)};
}

void Suche_t::suche() {
    stelleEin();
    Zug_t buchzug, buchPonder;
    if (!wurzelVorgegeben_ && optionen_->wert(OptOwnBook) &&
        buch_.zug(optionen_->text(OptBookFile), stellung_, buchzug, buchPonder)) {
        warteWaehrendPonder();
        ausgabe_->ergebnis(stellung_, buchzug, buchPonder);
        return;
    }

    // The new search number is how a co-searcher learns that it must reset its killers and
    // histories.
    ++gemeinsam_->suchNummer;
    haupt_->neueSuche(stellung_);
    for (int i = 0; i < gemeinsam_->anzahlArbeiter; ++i) gemeinsam_->arbeiter[i]->zaehlerZuruecksetzen();
    gemeinsam_->zeit = zeit_;
    gemeinsam_->wurzelzugDa = false;
    bildeWurzelliste();
    tabelle_.neueSuche();
    entscheidung_.beginne(stellung_, *zeit_);
    besterZug_ = anzahlWurzel_ ? wurzel_[0].zug : Zug_t(0);
    bestwert_ = {};
    letzterWert_ = 0;
    weiter_ = true;

    int wert = 0;
    for (iteration_ = 0; iteration_ < MaxPly && anzahlWurzel_ > 0; ++iteration_) {
        const int i = iteration_;
        if (i >= 1) {
            // With a single legal move and no given move list, the first iteration is enough.
            if ((anzahlWurzel_ == 1 && !wurzelVorgegeben_) || i > zeit_->tiefengrenze) break;
            weiter_ = entscheidung_.weiter(*zeit_, std::int64_t(gemeinsam_->knoten()));
            // While pondering, the search goes on even when the clock says stop.
            if (!weiter_ && !pondern_) break;
        }
        // A mate that fits into the depth searched so far will not change.
        if (wert < -Matt + i - 2 || wert > Matt - i + 2) break;
        const std::uint64_t vorher = gemeinsam_->knoten();
        // Depth grows in odd steps (1, 3, 5, …), and the window is centred on the previous score.
        wert = wurzelsuche(2 * i + 1, wert);
        // A stopped iteration is neither sorted nor counted. besterZug_ may still have changed
        // inside it.
        if (stop_) break;
        // Every root move has now been compared with the others: from here on the clock may end the search.
        gemeinsam_->wurzelzugDa = true;
        const std::uint64_t knoten = gemeinsam_->knoten();
        if (i >= 1 && (zeitMs() > 2000 || debug_))
            ausgabe_->iterationsstatistik(i, gemeinsam_->selTiefe(), double(zeitMs()), double(knoten),
                                          tabelle_.fuellstand());
        sortiereWurzel();
        // knoten - vorher is the node count of this iteration alone.
        entscheidung_.iterationBeendet(statistik(wert, knoten - vorher), std::int64_t(knoten));
    }
    entscheidung_.schreibeLog(optionen_->text(OptTimeLogfile));
    // Measured before a wait for "ponderhit" or "stop": the time that was searched.
    const double zeit = double(zeitMs()), knoten = double(gemeinsam_->knoten());
    warteWaehrendPonder();
    Zug_t pv[MaxPly];
    // pv[1], the expected reply, is offered as the ponder move.
    const int n = hauptvariante(besterZug_, pv);
    zeigeSchluss(pv, n, zeit, knoten);
    ausgabe_->ergebnis(stellung_, besterZug_, n >= 2 ? pv[1] : Zug_t(0));
}

// Only moves searched at this iteration's depth count nodes. The best move is kept apart, and the
// others feed the largest and second-largest counts. For example, others with 50, 200 and 120
// nodes give 200 and 120.
IterationsStatistik_t Suche_t::statistik(int wert, std::uint64_t knotenIteration) {
    IterationsStatistik_t s;
    s.iteration = iteration_;
    s.besterZug = besterZug_;
    s.wurzelzuege = anzahlWurzel_;
    s.knotenIteration = std::int64_t(knotenIteration);
    s.wert = wert;
    const int tiefe = 2 * iteration_ + 1;
    for (int i = 0; i < anzahlWurzel_; ++i) {
        const Wurzelzug_t& w = wurzel_[i];
        const std::int64_t n = w.tiefe == tiefe ? std::int64_t(w.knoten) : 0;  // searched in this iteration
        if (w.zug == besterZug_) {
            s.knotenBester = n;
        } else if (n > s.knotenGroesster) {
            s.knotenZweiter = s.knotenGroesster;
            s.knotenGroesster = n;
        } else if (n > s.knotenZweiter) {
            s.knotenZweiter = n;
        }
    }
    Zug_t pv[MaxPly];
    const int n = hauptvariante(besterZug_, pv);
    for (int i = 0; i < std::min(n, 4); ++i) s.pv[std::size_t(i)] = pv[i];
    return s;
}

// Returns nullptr when z is not among the root moves, for example a table move outside a given
// move list.
Wurzelzug_t* Suche_t::wurzelzug(Zug_t z) {
    for (int i = 0; i < anzahlWurzel_; ++i)
        if (wurzel_[i].zug == z) return &wurzel_[i];
    return nullptr;
}

// Exact scores come first, then higher scores, greater depth and more nodes. The move number
// breaks the last ties, so the order is fully determined.
void Suche_t::sortiereWurzel() {
    std::stable_sort(wurzel_, wurzel_ + anzahlWurzel_, [](const Wurzelzug_t& a, const Wurzelzug_t& b) {
        if (a.exakt != b.exakt) return a.exakt;
        if (a.wert != b.wert) return a.wert > b.wert;
        if (a.tiefe != b.tiefe) return a.tiefe > b.tiefe;
        if (a.knoten != b.knoten) return a.knoten > b.knoten;
        return a.zug < b.zug;
    });
}

// Until multiPv_ moves have exact scores at this depth, each move gets the full window. After
// that, a move only has to beat the multiPv_-th score. For example, with MultiPV 3, a third score
// of 40, bester 120 and a window of 50, the result is alpha 70 and beta 71.
void Suche_t::multiPvFenster(int tiefe, int bester, int& alpha, int& beta) const {
    int fertig = 0;
    for (int i = 0; i < anzahlWurzel_; ++i) fertig += wurzel_[i].exakt && wurzel_[i].tiefe == tiefe;
    if (fertig < multiPv_) {
        alpha = -Matt;
        beta = Matt;
        return;
    }
    alpha = wurzel_[multiPv_ - 1].wert;  // sorted: the exact moves come first, best first
    if (multiPvFenster_ > 0) alpha = std::max(alpha, bester - multiPvFenster_);
    beta = alpha + 1;
}

// Stops at the first move without an exact score at this depth, so only finished lines are
// printed.
void Suche_t::zeigeMultiPv(int tiefe) {
    Zug_t pv[MaxPly];
    for (int i = 0; i < std::min(multiPv_, anzahlWurzel_); ++i) {
        const Wurzelzug_t& w = wurzel_[i];
        if (!w.exakt || w.tiefe != tiefe) break;
        ausgabe_->multiPv(stellung_, pv, hauptvariante(w.zug, pv), i + 1, w.wert, iteration_);
    }
}

int Suche_t::wurzelsuche(int tiefe, int zentrum) {
    Sucharbeiter_t& h = *haupt_;
    const Stellungsinfo_t& info = h.ebene(0).info;
    for (int i = 0; i < anzahlWurzel_; ++i) wurzel_[i].exakt = false;

    // A deep enough exact result in the table answers the iteration.
    TabellenTreffer_t t;
    // The table shortcut is used in single-PV mode only, and only when the stored move is one of
    // the root moves.
    if (multiPv_ == 1 && tabelle_.probe(info.schluessel, 0, t) && t.schranke == Exakt && t.tiefe >= tiefe) {
        if (Wurzelzug_t* w = wurzelzug(t.zug)) {
            *w = {t.zug, t.wert, tiefe, true, w->knoten};
            besterZug_ = t.zug;
            // A line that is at least two half-plies deeper in the table is recorded without
            // printing. zeigeSchluss prints it at the end.
            if (t.tiefe < tiefe + 2 || anzahlWurzel_ == 1)
                zeigeVariante(t.wert, -Matt, Matt, false);
            else
                bestwert_ = {true, false, t.wert, -Matt, Matt, iteration_};
            return t.wert;
        }
    }

    // From depth 3 the window is ±500 around the previous score. Each re-search widens it by
    // delta, which grows by 192/1024 each time: 500, 593, 704.
    int alpha = -Matt, beta = Matt, delta = 500;
    if (tiefe > 2 && multiPv_ == 1) {
        alpha = std::max(-Matt, zentrum - 500);
        beta = std::min(Matt, zentrum + 500);
    }
    const bool imSchach = schachgeber(h.stellung(), info.belegt) != 0;
    int bester = -Matt;
    bool gewertet = false;  // a move scored above alpha in this iteration
    int gemacht = 0, geschlagen = 0;
    for (int i = 0; i < anzahlWurzel_ && !stop_; ++i) {
        // Matters after a MultiPV restart, which walks the list from the start again.
        if (wurzel_[i].tiefe == tiefe) continue;  // searched already in this iteration
        if (multiPv_ > 1) multiPvFenster(tiefe, bester, alpha, beta);
        const Zug_t z = wurzel_[i].zug;
        if (zeitMs() > 4000 || debug_) ausgabe_->aktuellerZug(stellung_, z, i + 1, tabelle_.fuellstand());
        const std::uint64_t vorher = gemeinsam_->knoten();
        int g = gemacht, s = geschlagen, wert = 0;
        // The first try lets quiet moves after the first multiPv_ be reduced further. g and s are
        // copies, so only the accepted search's move counts carry over.
        h.sucheZug(0, z, {beta, tiefe, 0, 1, imSchach, false, multiPv_}, alpha, true, g, s, wert);
        // Outside the window: widen it and search again, unreduced.
        for (;;) {
            if (stop_) break;
            // A fail-low widens alpha only while no move has beaten alpha. After that, a fail-low
            // just means the move is worse.
            if (multiPv_ == 1 && wert <= alpha && !gewertet && alpha > -Matt)
                alpha = std::max(-Matt, wert - delta);
            else if (wert >= beta && beta < Matt)
                beta = multiPv_ == 1 ? std::min(Matt, wert + delta) : Matt;
            else
                break;
            delta += delta * 192 / 1024;
            int g2 = gemacht, s2 = geschlagen;
            // The re-search passes MaxZuege unreduced moves, so nothing is reduced.
            h.sucheZug(0, z, {beta, tiefe, 0, MaxZuege, imSchach, false}, alpha, true, g2, s2, wert);
        }
        if (stop_) break;
        gemacht = g;
        geschlagen = s;
        Wurzelzug_t& w = wurzel_[i];
        w.wert = wert;
        w.tiefe = tiefe;
        w.knoten = gemeinsam_->knoten() - vorher;
        if (wert > bester) {
            const bool wechsel = z != besterZug_;
            bester = wert;
            besterZug_ = z;
            // A silent line is still remembered in bestwert_.
            const bool zeigen = (tiefe > 2 && (i != 0 || std::abs(wert - letzterWert_) > 100 || wechsel)) ||
                                zeitMs() > 1000 || debug_ || std::abs(wert) > MattGrenze;
            zeigeVariante(wert, alpha, beta, !zeigen);
        }
        if (wert > alpha) {
            w.exakt = true;
            gewertet = true;
            if (multiPv_ == 1) {
                // Later moves get a zero window just above the best score. A fail-high then widens
                // beta through the loop above.
                alpha = wert;
                beta = wert + 1;
            } else {
                sortiereWurzel();
                if (tiefe >= 9) zeigeMultiPv(tiefe);
                // The loop's ++i makes this 0.
                i = -1;  // from the start again; moves searched in this iteration are skipped
            }
        }
        // The soft limit is checked after each root move, but only once an earlier iteration has
        // finished.
        if (!pondern_ && gemeinsam_->wurzelzugDa && zeit_->weichesEnde(std::int64_t(gemeinsam_->knoten()))) break;
    }
    return bester;
}

// Follows table moves from a copy of the root position, alternating between two info slots. It
// stops at an illegal move, a position already on the line, a missing entry, or MaxPly. The move
// that reaches a repeat is still included.
int Suche_t::hauptvariante(Zug_t erster, Zug_t* zuege) {
    Stellung_t st = stellung_;
    Stellungsinfo_t info[2];
    info[0] = haupt_->ebene(0).info;
    std::uint64_t gesehen[MaxPly + 1];
    gesehen[0] = info[0].schluessel;
    int n = 0;
    int vorherWert = 0;
    for (Zug_t z = erster; z && n < MaxPly && istLegal(info[n & 1], st, z);) {
        Zugruecknahme_t r;
        macheZugSchnell(st, info[n & 1], info[(n + 1) & 1], z, r);
        zuege[n++] = z;
        const std::uint64_t k = info[n & 1].schluessel;
        if (std::find(gesehen, gesehen + n, k) != gesehen + n) break;
        gesehen[n] = k;
        TabellenTreffer_t t;
        if (!tabelle_.probe(k, n, t)) break;
        // Deeper in, only entries that agree with the line (exact, or scores alternating in sign).
        if (n >= 2 && t.schranke != Exakt && (t.wert >= 0) == (vorherWert >= 0)) break;
        vorherWert = t.wert;
        z = t.zug;
    }
    return n;
}

void Suche_t::zeigeVariante(int wert, int alpha, int beta, bool unterdruecken) {
    Zug_t pv[MaxPly];
    const int n = hauptvariante(besterZug_, pv);
    ausgabe_->hauptvariante(stellung_, pv, n, wert, alpha, beta, iteration_, gemeinsam_->selTiefe(), double(zeitMs()),
                            double(gemeinsam_->knoten()), tabelle_.fuellstand(), unterdruecken);
    // letzterWert_ follows printed scores only, so the 100-point test in wurzelsuche compares
    // against what was last shown.
    if (!unterdruecken) letzterWert_ = wert;
    bestwert_ = {true, !unterdruecken, wert, alpha, beta, iteration_};
}

void Suche_t::zeigeSchluss(const Zug_t* pv, int n, double zeitMs, double knoten) {
    // Prints only when a score was recorded and its last report was suppressed.
    if (!bestwert_.da || bestwert_.gezeigt) return;
    ausgabe_->schlussvariante(stellung_, pv, n, bestwert_.wert, bestwert_.alpha, bestwert_.beta, bestwert_.iteration,
                              gemeinsam_->selTiefe(), zeitMs, knoten, tabelle_.fuellstand());
}

}  // namespace halveric
