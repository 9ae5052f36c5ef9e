// The xboard time control: up to three periods, each a number of moves, a base
// time and an increment, as "level" sets them; which period a move falls in,
// how many moves remain in it, and what the clock gains after a move.
#pragma once

#include <array>
#include <cstdint>

namespace halveric {

struct Zeitperiode_t {
    std::int32_t zuege = -1;  // 0 = all remaining moves, -1 = period not in use
    double basisMs = 0;
    double inkrementMs = 0;
};

using Zeitplan_t = std::array<Zeitperiode_t, 3>;

// Five minutes for the whole game without increment.
Zeitplan_t standardZeitplan();

// Reads the text after "level": one, two or three triples of moves, base
// (minutes, or minutes:seconds) and increment (seconds). False, and the plan
// unchanged, unless exactly 3, 6 or 9 fields are read.
bool leseLevel(const char* text, Zeitplan_t& plan);

struct PeriodenStand_t {
    int periode;
    std::int32_t zuegeBisKontrolle;  // 0 = the rest of the game
};

// The period of the move after `halbzuege` half-moves, and its moves to go.
PeriodenStand_t periodenStand(const Zeitplan_t& plan, std::int64_t halbzuege);

// Milliseconds the clock gains with the move made after `halbzuege` half-moves:
// the increment, plus the next base time when the move completes a period.
double zeitZugabe(const Zeitplan_t& plan, std::int64_t halbzuege);

}  // namespace halveric
