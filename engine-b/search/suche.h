// The real searcher: iterative deepening with an aspiration window at the
// root, MultiPV, and co-searchers for "NumberOfProcessors" above 1.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "ebene.h"
#include "knowledge/bitbasen.h"
#include "knowledge/eroeffnungsbuch.h"
#include "neuro/zeitentscheidung.h"
#include "sucher.h"
#include "teilung.h"
#include "transpositionstabelle.h"

namespace halveric {

class Suche_t : public Sucher_t {
public:
    Suche_t();
    ~Suche_t() override;

    void ponderhit() override;

    // For tests and benchmarks: the table and the nodes of the last search.
    Transpositionstabelle_t& tabelle() { return tabelle_; }
    std::uint64_t knoten() const { return gemeinsam_->knoten(); }

    // The quiescence value of `st` from the side to move's view, searched in
    // the calling thread while no search runs (the batch jobs' position test),
    // in the window (alpha, beta).
    int ruhewert(const Stellung_t& st, int alpha = -Matt, int beta = Matt);

protected:
    void suche() override;
    void richteEin(Optionen_t& optionen) override;

private:
    void stelleEin();
    void passeMitsucherAn(int anzahl);
    void bildeWurzelliste();
    int wurzelsuche(int tiefe, int zentrum);
    // What the time decision learns from the iteration just finished.
    IterationsStatistik_t statistik(int wert, std::uint64_t knotenIteration);
    // The MultiPV bookkeeping after a root move scored above alpha; returns
    // where the move loop goes on.
    // With MultiPV above 1: full window until MultiPV moves have exact scores
    // of this iteration, then a zero window at the MultiPV-th score.
    void multiPvFenster(int tiefe, int bester, int& alpha, int& beta) const;
    void zeigeMultiPv(int tiefe);
    void sortiereWurzel();
    Wurzelzug_t* wurzelzug(Zug_t z);
    int hauptvariante(Zug_t erster, Zug_t* zuege);
    void zeigeVariante(int wert, int alpha, int beta, bool unterdruecken);
    // The line in front of "bestmove" when the best move's last result was kept back.
    void zeigeSchluss(const Zug_t* pv, int n, double zeitMs, double knoten);
    std::int64_t zeitMs() const;
    void warteWaehrendPonder();

    Transpositionstabelle_t tabelle_;
    BitbaseCache_t bitbasen_;
    Eroeffnungsbuch_t buch_;
    Zeitentscheidung_t entscheidung_;
    std::unique_ptr<SucheGemeinsam_t> gemeinsam_;
    std::unique_ptr<Sucharbeiter_t> haupt_;
    std::vector<std::unique_ptr<Mitsucher_t>> mitsucher_;

    Wurzelzug_t wurzel_[MaxZuege];
    int anzahlWurzel_ = 0;
    int iteration_ = 0;
    int multiPv_ = 1;
    int multiPvFenster_ = 0;
    int letzterWert_ = 0;   // last score shown
    Zug_t besterZug_ = 0;
    // The score of the best move from its last finished search, with the
    // window and the iteration it came from, and whether its line was shown.
    struct Bestwert_t {
        bool da = false;
        bool gezeigt = false;
        int wert = 0, alpha = 0, beta = 0, iteration = 0;
    } bestwert_;
    std::atomic<bool> weiter_{true};    // the last time decision
};

}  // namespace halveric
