// The search of one thread: its own copy of the position, ply stack,
// histories and evaluation caches. The main searcher and every co-searcher
// each own one; they share the transposition table and the split points.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/zugausfuehrung.h"
#include "bewertung.h"
#include "ebene.h"
#include "historie.h"
#include "semaphor.h"
#include "zugwahl.h"

namespace halveric {

struct SucheGemeinsam_t;
struct Teilungspunkt_t;

// What a node's move loop keeps constant for every move.
struct Knotenlage_t {
    int beta = 0;
    int tiefe = 0;          // half-plies
    int nichtPv = 0;        // plies since the last full window
    int unreduziert = 1;    // this many first moves are never reduced
    bool imSchach = false;
    bool vergeblichePruefen = true;  // futility pruning (never at the root)
    int zusatzNach = MaxZuege;       // at the root: quiet moves beyond this many are reduced two units more
};

enum class Zugergebnis { Illegal, Uebersprungen, Gesucht };
// A quiet move judged before it is made.
enum class Vorpruefung { Illegal, Verlaengert, Unverlaengert };

class Sucharbeiter_t {
public:
    explicit Sucharbeiter_t(SucheGemeinsam_t& gemeinsam);
    Sucharbeiter_t(const Sucharbeiter_t&) = delete;
    Sucharbeiter_t& operator=(const Sucharbeiter_t&) = delete;

    // A new search from `st`: ply 0, fresh killers and histories.
    void neueSuche(const Stellung_t& st);
    // Fresh killers and histories; a co-searcher does this itself when it first
    // joins a split point of a new search.
    void vergiss();

    int suche(int alpha, int beta, int tiefe, int nichtPv, int p);
    int ruhesuche(int alpha, int beta, int stufe, int p);
    // Makes z at ply p, searches it as the node's move loop does (extension,
    // futility, reduction, zero window and re-search) and takes it back.
    // `gemacht` and `geschlagen` count the legal moves and captures made so far.
    Zugergebnis sucheZug(int p, Zug_t z, const Knotenlage_t& k, int alpha, bool erster, int& gemacht,
                         int& geschlagen, int& wert);

    // The co-searcher's loop: join split points until told to end.
    void mitsuchen(const std::atomic<bool>& ende);

    Stellung_t& stellung() { return st_; }
    Ebene_t& ebene(int p) { return ebene_[p]; }
    Historie_t& historie(int seite) { return historie_[seite]; }
    Bewertungscache_t& cache() { return cache_; }
    std::uint64_t knoten() const { return knoten_.load(std::memory_order_relaxed); }
    void zaehlerZuruecksetzen() {
        knoten_.store(0, std::memory_order_relaxed);
        selTiefe_.store(0, std::memory_order_relaxed);
    }
    int selTiefe() const { return selTiefe_.load(std::memory_order_relaxed); }
    // True when this thread's split point or one above it was told to stop.
    bool abgebrochen() const;
    void wecke() { wecker_.freigeben(); }

private:
    friend struct SucheGemeinsam_t;

    void zaehleKnoten(int p);
    bool stopGesetzt() const;
    void setzeKind(int p, Zug_t z);
    bool wiederholung(int p) const;
    int vorherigesZiel(int p) const;
    bool verlustSchlag(int p, Zug_t z) const;
    bool nullzugErlaubt(int p, int beta) const;
    int verlaengerung(int p, Zug_t z, const Knotenlage_t& k) const;
    bool sicheresZiel(int p, Zug_t z) const;
    // A generated quiet piece move (no capture, no promotion) at ply p, before
    // it is made: legality from the pins, check and extension from the
    // occupancy after it.
    Vorpruefung vorpruefung(int p, Zug_t z, bool imSchach) const;
    Ordnung_t ordnung(int p) const;
    void waehleErstenZug(int p, int tiefe, bool imSchach, Zug_t ttZug);
    Zug_t tabellenVorlauf(int p, int tiefe);
    Zug_t damenmatt(int p);
    void merkeSchnitt(int p, Zug_t z, int tiefe, int gemacht);

    // Parallel search (teilung.cpp).
    struct Teilungsergebnis {
        int alpha, bester;
        Zug_t besterZug;
        int gemacht, geschlagen;
    };
    bool teile(int p, const Knotenlage_t& k, Teilungsergebnis& r);
    void arbeiteAn(Teilungspunkt_t& sp);
    // Works at a split point whose participant count was already raised, then leaves it.
    void trittBei(Teilungspunkt_t& sp);
    // Waits until every other participant has left the own split point, helping below it meanwhile.
    void hilftBis(Teilungspunkt_t& eigener);

    SucheGemeinsam_t& g_;
    Stellung_t st_{};
    Ebene_t ebene_[MaxPly + 2];
    Zugruecknahme_t rueck_[MaxPly + 1];
    Zugwahl_t wahl_[MaxPly + 1];
    Historie_t historie_[2];
    Bewertungscache_t cache_;
    std::atomic<std::uint64_t> knoten_{0};
    std::atomic<int> selTiefe_{0};
    Teilungspunkt_t* punkt_ = nullptr;  // the innermost split point this thread works at
    unsigned suchNummer_ = 0;           // the search whose killers and histories this thread holds
    Semaphor_t wecker_{0, 100};
};

}  // namespace halveric
