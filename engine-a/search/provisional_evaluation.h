// TEMPORARY stand-in for the evaluation, used until the real one is merged
// into this branch; this file is deleted then. Material only.
#pragma once

#include <algorithm>

#include "board/position.h"

namespace varnok {

namespace provisional {
constexpr int MaterialValue[PieceTypeCount] = {0, 100, 325, 337, 562, 1000, 0};
constexpr int PhaseWeight[PieceTypeCount] = {0, 0, 4, 4, 8, 16, 0};
}  // namespace provisional

inline int gamePhase(const Position& pos) {
    int phase = 0;
    for (Color c : {White, Black})
        for (int pt = Knight; pt <= Queen; ++pt) phase += provisional::PhaseWeight[pt] * popCount(pos.pieces(c, PieceType(pt)));
    return std::min(phase, 96);
}

inline int evaluate(const Position& pos) {
    int score = 0;
    for (int pt = Pawn; pt <= Queen; ++pt)
        score += provisional::MaterialValue[pt] *
                 (popCount(pos.pieces(White, PieceType(pt))) - popCount(pos.pieces(Black, PieceType(pt))));
    return pos.sideToMove() == White ? score : -score;
}

inline int pieceValueByPhase(PieceType pt, int) { return provisional::MaterialValue[pt]; }

}  // namespace varnok
