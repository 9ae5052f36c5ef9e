// The choice of training positions from one game: a few moves into the game,
// then every few moves, positions that are quiet (not in check, the
// quiescence value inside a window drawn from the key), not seen before, and
// not too far from the last irreversible move.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "board/stellung.h"
#include "board/zufallsgenerator.h"

namespace halveric {

class Stellungswahl_t {
public:
    // The quiescence value of a position from the side to move's view; false when it has none.
    using Ruhewert = std::function<bool(const Stellung_t&, int&)>;

    // `gesehen` collects the key of every position considered.
    Stellungswahl_t(std::unordered_set<std::uint64_t>& gesehen, Ruhewert ruhewert)
        : gesehen_(gesehen), ruhewert_(std::move(ruhewert)) {}

    // Starts a game from `fen` (the normal start when empty). False when the
    // game gives no positions: no result (code 3), fewer than 30 half-moves,
    // or a start that is not a position. The moves are drawn from a generator
    // seeded with the game number, so the choice repeats on every run.
    bool beginne(const std::string& fen, const std::vector<Zug_t>& zuege, int ergebnisCode, int spielnummer);

    // The next accepted position of the game and its quiescence value; false once the game is used up.
    bool naechste(Stellung_t& stellung, int& wert);

private:
    bool spiele(int anzahl);
    bool spieleWeiter();

    std::unordered_set<std::uint64_t>& gesehen_;
    Ruhewert ruhewert_;
    std::optional<Zufallsgenerator_t> zufall_;
    Stellung_t st_{};
    Stellungsinfo_t info_{};
    const std::vector<Zug_t>* zuege_ = nullptr;
    std::size_t naechsterZug_ = 0;
    bool erste_ = false;
    bool verbraucht_ = true;
};

}  // namespace halveric
