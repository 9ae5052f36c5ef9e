// What the time network learns from: one record per finished iteration of the
// search, and the sixteen inputs computed from the current and the previous
// record.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "board/typen.h"

namespace halveric {

struct Stellung_t;

struct IterationsStatistik_t {
    // Filled in by the search once the iteration has finished.
    std::int32_t iteration = 0;        // 0 for the first iteration
    Zug_t besterZug = 0;               // best root move after the iteration
    std::int32_t wurzelzuege = 0;      // number of root moves searched
    std::int64_t knotenBester = 0;     // nodes spent on the best move in this iteration
    std::int64_t knotenGroesster = 0;  // the largest node count among the other root moves
    std::int64_t knotenZweiter = 0;    // the second largest node count among them
    std::int64_t knotenIteration = 0;  // nodes of the whole iteration (all root moves)
    std::array<Zug_t, 4> pv = {};      // first four moves of the variation, 0 where it is shorter
    std::int32_t wert = 0;             // the iteration's score (tenths of a centipawn)

    // Filled in by Zeitentscheidung_t from the root position and the previous record.
    bool geaendert = false;           // the best move differs from the previous iteration's (never in the first two)
    bool geaendertVorher = false;     // it changed in the previous iteration
    bool geaendertVorVorher = false;  // it changed two iterations ago
    bool imSchach = false;            // the side to move is in check at the root
    bool taktisch = false;            // the best move captures or promotes, or a capture led to the root
    std::int32_t enPrise = 0;         // enemy pieces en prise at the root
};

inline constexpr int AnzahlMerkmale = 16;
using Merkmale_t = std::array<double, AnzahlMerkmale>;

// The sixteen inputs of the time network from the current record `c` and the
// previous one `p` (all zero before the second iteration).
Merkmale_t berechneMerkmale(const IterationsStatistik_t& c, const IterationsStatistik_t& p);

// The inputs as text: each number with 6 significant digits and one space after it.
std::string merkmalText(const Merkmale_t& m);
// The numbers back from such a text (missing ones are 0).
Merkmale_t leseMerkmale(const std::string& text);

// Enemy pieces the side to move attacks with a lower-valued piece, or attacks
// while they are undefended (feature 11 counts them).
int zaehleEnPrise(const Stellung_t& st);

// A capture of the side to move, en passant included.
bool istSchlag(const Stellung_t& st, Zug_t zug);
// A capture or a promotion of the side to move.
bool istSchlagOderUmwandlung(const Stellung_t& st, Zug_t zug);

}  // namespace halveric
