// The transposition table: 16-byte entries in overlapping buckets of four,
// shared without locks by every searching thread. An entry counts only when
// its whole key matches; its move is always tested for legality before use.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "board/typen.h"

namespace halveric {

enum Schranke : int { Obergrenze = 0, Untergrenze = 1, Exakt = 2 };

// Mate scores lie beyond these bounds (tenths of a centipawn).
inline constexpr int Matt = 500000;
inline constexpr int MattGrenze = 450000;

struct TabellenTreffer_t {
    int wert;
    int tiefe;       // half-plies
    int nichtPv;     // the node's non-PV distance
    Schranke schranke;
    bool mattDrohung;
    Zug_t zug;
};

class Transpositionstabelle_t {
public:
    Transpositionstabelle_t() = default;
    Transpositionstabelle_t(const Transpositionstabelle_t&) = delete;
    Transpositionstabelle_t& operator=(const Transpositionstabelle_t&) = delete;

    // Makes the table `bytes` large; the same size as last time keeps it and its contents.
    void groesse(std::size_t bytes);
    void leeren();
    void neueSuche() { alter_ = (alter_ + 1) & 15; }

    bool probe(std::uint64_t schluessel, int ply, TabellenTreffer_t& treffer);
    void speichere(std::uint64_t schluessel, int ply, int wert, int tiefe, int nichtPv, Schranke schranke,
                   bool mattDrohung, Zug_t zug);
    // Per mille of the entries written in this search ("hashfull").
    int fuellstand() const;

    std::size_t eintraege() const { return n_; }
    int alter() const { return int(alter_); }

private:
    struct Eintrag {
        std::atomic<std::uint64_t> schluessel;
        std::atomic<std::uint64_t> daten;
    };
    static_assert(sizeof(Eintrag) == 16);
    struct Freigabe {
        void operator()(Eintrag* e) const;
    };

    Eintrag* eimer(std::uint64_t schluessel) const {
        return eintraege_.get() + ((std::uint64_t(n_) * (schluessel >> 32)) >> 32);
    }

    std::unique_ptr<Eintrag[], Freigabe> eintraege_;
    std::size_t n_ = 0;          // entries used for indexing; 4 more keep the last bucket inside
    std::size_t verlangt_ = 0;   // the byte size last asked for
    std::uint64_t alter_ = 1;
};

}  // namespace halveric
