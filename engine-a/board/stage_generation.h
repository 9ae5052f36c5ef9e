// The move generators of the move picker's stages. Each writes scored
// entries from `out` onwards in its stage's fixed order and returns how many
// it wrote; the picker sorts them by score afterwards.
#pragma once

#include "board/position.h"

namespace varnok {

// Captures and promotions: pawn captures toward the a-file, then toward the
// h-file (en passant and capture-promotions among them), quiet promotions,
// then captures by knights, by bishops and queens along diagonals, by rooks
// and queens along lines, and by the king.
int generateCaptureStage(const Position& pos, MoveEntry* out);

// Quiet moves scored by history: castling, single pawn steps (not from the
// seventh rank), knight, bishop, rook, queen and king moves, double steps.
int generateQuietStage(const Position& pos, MoveEntry* out);

// Moves that may answer a check: captures of the checker, interpositions on
// a slider's line, and every king move. A knight or pawn checker cannot be
// blocked, so only its captures are offered.
int generateEvasionStage(const Position& pos, MoveEntry* out);

// Quiet moves that give check: discovered checks first, then direct checks
// onto empty squares. Knight checks score 99, all others 0.
int generateQuietCheckStage(const Position& pos, MoveEntry* out);

}  // namespace varnok
