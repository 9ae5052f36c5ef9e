// Ratings computed from the results of a game collection alone: every player
// starts at 2000 and is corrected pass by pass towards the rating that his
// score against his opponents' mean rating implies.
#pragma once

#include <vector>

namespace halveric {

struct EloPartie_t {
    int weiss, schwarz;    // player numbers
    double punkteWeiss;    // 1, 0.5 or 0
};

// The ratings of players 0 .. spieler-1.
std::vector<double> berechneElo(int spieler, const std::vector<EloPartie_t>& partien);

}  // namespace halveric
