// Teaching the learning store: from the games of a PGN file (each move of
// the first 54 plies credited with the game's result against what the
// ratings expected) and from a file of searched positions.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "board/stellung.h"
#include "lernspeicher.h"

namespace halveric {

struct Lernbericht_t {
    long gelesen = 0;  // games read
    long gelernt = 0;  // games that taught
    bool ganzGelesen = true;  // false: the file could not be opened or read to its end
};

// " add ": `wert` is the base weight N (a game counts N / 1000); with
// `eloBerechnen` the ratings come from the file's results, else from the
// "WhiteElo" and "BlackElo" tags. Games learned now are excluded from later
// adds, so a file added twice teaches once.
Lernbericht_t lerneAusPartien(Lernspeicher_t& speicher, const std::string& datei, double wert, bool eloBerechnen);

// " addpos ": lines "move score FEN", the score from White's view in search
// units. The number of lines learned; nothing when the file cannot be opened
// or read to its end.
std::optional<long> lerneAusErgebnissen(Lernspeicher_t& speicher, const std::string& datei, double wert);

// The hash that tells games apart: the start key, and after each ply the new
// key rotated by the number of positions with Black to move so far. The
// replay stops at a position that repeats the one four plies before; `plies`
// receives how many plies were replayed.
std::uint64_t partienHash(const Stellung_t& start, const std::vector<Zug_t>& zuege, std::size_t& plies);

}  // namespace halveric
