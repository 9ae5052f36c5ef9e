// Move text: writing a move in one of the notations and reading one back.
#pragma once

#include <string>
#include <string_view>

#include "types.h"

namespace tovek {

enum class Notation {
    Coordinate,         // e2e4, e7e8q
    ShortAlgebraic,     // Nf3, exd5, e8Q
    FileDisambiguated,  // Ngf3
    LongAlgebraic,      // Ng1f3
};

// Piece letters come from the letter table, so Black's are lower case.
// Castling is the king's move; no "=", no check sign. Reads the moving piece
// from the board, so m must belong to the current position.
std::string move_to_text(MoveCode m, Notation notation);

// The move of the current position that `text` names, compared ignoring case,
// or NoMove. Coordinate and long forms match any pseudo-legal move; the
// shorter forms only a move that make_move accepts.
MoveCode parse_move(std::string_view text);

// The comparison move texts and command words use: ASCII letters in either case.
bool equal_ignoring_case(std::string_view a, std::string_view b);

}  // namespace tovek
