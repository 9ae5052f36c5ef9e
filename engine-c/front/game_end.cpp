/*
 * Checks the current position for a finished game and announces the result in xboard form.
 */
#include "game_end.h"

#include "board.h"
#include "output.h"
#include "rules.h"

namespace tovek {

namespace {

const char* game_end_text() {
    // The side to move is the mated side, so White to move means Black won.
    if (is_checkmate()) return board.side == White ? "0-1 {mate}" : "1-0 {mate}";
    if (is_stalemate()) return "1/2-1/2 {stalemate}";
    if (is_threefold_repetition()) return "1/2-1/2 {repetition}";
    if (is_fifty_move_draw()) return "1/2-1/2 {50 moves}";
    if (is_insufficient_material()) return "1/2-1/2 {insufficient material}";
    return nullptr;
}

}  // namespace

bool announce_game_end() {
    const char* text = game_end_text();
    if (text) say(text);
    return text != nullptr;
}

}  // namespace tovek
