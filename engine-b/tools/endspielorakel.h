// An endgame solver for checking the bitbases, written apart from them on
// purpose: its own board (a1 = 0), its own move generator and its own plain
// table layout. It repeats one-move look-aheads over every position of a
// material until nothing changes; what is still open then is a draw.
// Positions are given as FEN; castling rights are ignored.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orakel {

class Endspielorakel {
public:
    Endspielorakel();
    ~Endspielorakel();

    // Won +1, drawn 0 or lost -1 for the side to move, solving the material
    // (and all it leads to) on first use. Throws std::invalid_argument for a
    // FEN that is not a legal position with at most five pieces.
    int wert(const std::string& fen);
    // Whether the FEN is a legal position the solver takes (both kings, at
    // most five pieces, no pawn on rank 1 or 8, side not to move not in check).
    bool legal(const std::string& fen);

    struct Material;
    struct Pos;

private:
    Material& material(const std::string& weiss, const std::string& schwarz);
    void loese(Material& m);
    int tabellenwert(const Pos& p);
    int einZugWert(const Pos& p);
    bool leseFen(const std::string& fen, Pos& p);

    std::map<std::string, std::unique_ptr<Material>> materialien_;
};

}  // namespace orakel
