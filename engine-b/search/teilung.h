// The parallel search: split points where the main searcher and its
// co-searchers share the remaining moves of a node, the shared area that
// holds them, and the co-searcher threads.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "ebene.h"
#include "faden.h"
#include "sucharbeiter.h"

namespace halveric {

class BitbaseCache_t;
class Transpositionstabelle_t;
struct Zeitkontrolle_t;

inline constexpr int MaxTeilungspunkte = 20;
inline constexpr int MaxSucher = 24;

struct Teilungspunkt_t {
    std::mutex sperre;  // guards the fields marked "shared" while the point is in use

    // Written by the owner before the point is published, read-only afterwards.
    Sucharbeiter_t* besitzer = nullptr;
    Teilungspunkt_t* eltern = nullptr;  // the split point the owner works at, if any
    Zugwahl_t* wahl = nullptr;          // the owner's picker of the node, already sorted
    Knotenlage_t lage;
    int ply = 0;
    int grenze = 0;  // most participants, the owner included
    Stellung_t stellung{};
    Ebene_t ebenen[MaxPly + 1];  // the owner's plies from the root down to the node

    // Shared.
    int alpha = 0, bester = 0;
    Zug_t besterZug = 0;
    int gemacht = 0, geschlagen = 0;

    std::atomic<int> uebrig{0};      // moves not yet handed out; changed under `sperre`
    std::atomic<int> teilnehmer{0};  // changed under the area's lock
    std::atomic<bool> abbruch{false};
    bool aktiv = false;  // under the area's lock
};

struct SucheGemeinsam_t {
    std::mutex sperre;  // the registry, the participant counts and which points are in use
    Teilungspunkt_t punkte[MaxTeilungspunkte];
    // Threads waiting for work, each on its own wake-up semaphore.
    Sucharbeiter_t* wartend[MaxSucher] = {};
    int anzahlWartend = 0;
    // Copies for a look without the lock: how many wait, and the deepest open point.
    std::atomic<int> wartendeAnzahl{0};
    std::atomic<int> tiefsteOffene{-1};
    // Every searching thread, the main searcher first; changes only between searches.
    Sucharbeiter_t* arbeiter[MaxSucher] = {};
    int anzahlArbeiter = 0;

    std::atomic<bool>* stop = nullptr;
    Transpositionstabelle_t* tabelle = nullptr;
    BitbaseCache_t* bitbasen = nullptr;
    const Zeitkontrolle_t* zeit = nullptr;
    // The time and node limits apply once the first iteration has compared
    // every root move: before that the best move is only the first one tried.
    std::atomic<bool> wurzelzugDa{false};
    // Counts the searches, so that co-searchers know when to forget their killers and histories.
    std::atomic<unsigned> suchNummer{0};

    std::uint64_t knoten() const;
    int selTiefe() const;
    bool hartesEnde() const;

    // Under `sperre`.
    void warte(Sucharbeiter_t* a);
    void weckeAlle();
    void wecke(Sucharbeiter_t* a);
    void oeffne(Teilungspunkt_t& sp);
    void schliesse(Teilungspunkt_t& sp);
};

// A co-searcher: a thread of its own that joins split points.
class Mitsucher_t {
public:
    explicit Mitsucher_t(SucheGemeinsam_t& g);
    ~Mitsucher_t();
    Mitsucher_t(const Mitsucher_t&) = delete;
    Mitsucher_t& operator=(const Mitsucher_t&) = delete;

    Sucharbeiter_t& arbeiter() { return *arbeiter_; }

private:
    SucheGemeinsam_t& g_;
    std::unique_ptr<Sucharbeiter_t> arbeiter_;
    std::atomic<bool> ende_{false};
    Faden_t faden_;
};

}  // namespace halveric
