// Moves as text: coordinate notation both ways, and standard algebraic
// notation (SAN) read against a position.
#pragma once

#include <string>

#include "stellung.h"

namespace halveric {

// Coordinate text ("e2e4", "e7e8q", "0000" for no move). Castling is written as
// the king's move, as king takes own rook (Chess960 with file-letter castling),
// or as "O-O"/"O-O-O" (Chess960 otherwise). Writes at most 6 characters and a
// terminator into `text`; returns the length.
int zugText(const Stellung_t& st, Zug_t z, char* text);
std::string zugText(const Stellung_t& st, Zug_t z);

// Reads coordinate or castling text against the position; 0 when unreadable.
// Legality is the caller's business.
Zug_t textZuZug(const Stellung_t& st, const char* text);

// Reads SAN against the position; 0 unless exactly one legal move fits.
Zug_t sanZuZug(const Stellung_t& st, const char* text);

}  // namespace halveric
