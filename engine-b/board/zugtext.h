// Moves as text: coordinate notation both ways, and standard algebraic
// notation (SAN) read against a position.
#pragma once

#include <string>

#include "stellung.h"

namespace halveric {

// How castling is written. `WieStellung`: as the king's move, as king takes
// own rook (Chess960 with file-letter castling), or as "O-O"/"O-O-O" (Chess960
// otherwise). `KoenigNimmtTurm`: always as king takes own rook, the one form a
// UCI GUI in Chess960 mode reads, also where king and rooks stand as usual.
enum class Rochadeschrift { WieStellung, KoenigNimmtTurm };

// Coordinate text ("e2e4", "e7e8q", "0000" for no move). Writes at most 6
// characters and a terminator into `text`; returns the length.
int zugText(const Stellung_t& st, Zug_t z, char* text, Rochadeschrift schrift = Rochadeschrift::WieStellung);
std::string zugText(const Stellung_t& st, Zug_t z, Rochadeschrift schrift = Rochadeschrift::WieStellung);

// Reads coordinate or castling text against the position; 0 when unreadable.
// Castling reads as the king's move, as king takes own rook, or as "O-O".
// Legality is the caller's business.
Zug_t textZuZug(const Stellung_t& st, const char* text);

// Reads SAN against the position; 0 unless exactly one legal move fits.
Zug_t sanZuZug(const Stellung_t& st, const char* text);

}  // namespace halveric
