// Game-end tests on the current position.
#pragma once

namespace tovek {

// True if some pseudo-legal move is accepted by make_move.
bool has_legal_move();
bool is_checkmate();
bool is_stalemate();
// The position has occurred twice before with the same side to move since
// the last irreversible move (three times in all).
bool is_threefold_repetition();
// The last 100 plies were all reversible.
bool is_fifty_move_draw();
// No pawn, rook or queen, and at most three pieces, or the two kings with one
// bishop each on squares of the same colour.
bool is_insufficient_material();

}  // namespace tovek
