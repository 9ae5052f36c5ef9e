// The search's per-ply record and the root move record.
#pragma once

#include <cstdint>

#include "board/stellung.h"

namespace halveric {

// Deepest ply the search reaches; nodes there score 0.
inline constexpr int MaxPly = 100;

struct Ebene_t {
    Zug_t zug = 0;          // the move being searched from this ply
    bool nullzug = false;   // ... or the null move
    int geschlagen = 0;     // kind of the piece `zug` took
    Zug_t besterZug = 0;
    Zug_t killer1 = 0, killer2 = 0;
    int statisch = 0;
    Zug_t ttZug = 0;
    bool mattDrohung = false;
    bool bitbaseGefunden = false;
    int bitbaseWert = 0;    // won 1, drawn 0, lost -1 for the side to move
    Bitboard drohFeld = 0;  // target of the null move's refutation
    // No capture, pawn move or null move between the root and this ply: only
    // then can this position repeat one of the game.
    bool umkehrbarSeitWurzel = true;
    Stellungsinfo_t info;   // the position at this ply
};

struct Wurzelzug_t {
    Zug_t zug = 0;
    int wert = 0;
    int tiefe = -1;          // half-plies of the search that gave `wert`
    bool exakt = false;
    std::uint64_t knoten = 0;  // spent on the move in its last search
};

}  // namespace halveric
