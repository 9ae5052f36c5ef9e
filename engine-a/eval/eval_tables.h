// Tables derived from the weight block, so that the evaluation adds entries
// where the weights would otherwise be scaled per position. They are rebuilt
// only while no search runs: at start-up, before each bench repetition and
// after an evaluation parameter changes.
#pragma once

#include <array>

#include "board/tapered_score.h"
#include "board/types.h"

namespace varnok {

constexpr int MaxPhase = 96;

struct EvalTables {
    // Mobility by the number of squares counted.
    std::array<TaperedScore, 16> knightMobility;
    std::array<TaperedScore, 16> bishopMobility;
    std::array<TaperedScore, 16> bishopMobilityThroughPawns;
    std::array<TaperedScore, 16> rookMobility;
    std::array<TaperedScore, 32> queenMobility;

    // By king-attack units.
    std::array<TaperedScore, 256> kingDanger;
    // By the Chebyshev distance of a knight to its own king.
    std::array<TaperedScore, 8> knightNearOwnKing;
    // By the number of threats, weighted 0, 1, then count + 2.
    std::array<TaperedScore, 129> threats;
    // Tempo by game phase, in tenths.
    std::array<int, MaxPhase + 1> tempo;

    // Passed pawns as the full evaluation scores them, by m = relative rank - 1.
    std::array<TaperedScore, 6> passedPawn;
    // By 9 m + the distance of a king to the stop square.
    std::array<TaperedScore, 81> passedPawnOwnKing;
    std::array<TaperedScore, 81> passedPawnEnemyKing;

    // Pawn structure.
    std::array<TaperedScore, 256> pawnIslands;     // by the set of files holding pawns
    std::array<TaperedScore, 128> connectedPassed;  // by colour x 64 + square
    std::array<TaperedScore, 128> candidatePassed;  // by colour x 64 + square
    std::array<TaperedScore, 8> kingProximity;      // by distance
    std::array<TaperedScore, 8> shelter;            // by relative rank
    std::array<TaperedScore, 8> stormFree;          // by relative rank
    std::array<TaperedScore, 8> stormOpposed;       // by relative rank
    std::array<TaperedScore, 4> openFilesToKing;    // by files of the window holding own pawns

    // For the search's capture ordering: centipawn value by phase and piece type.
    std::array<std::array<int, PieceTypeCount>, MaxPhase + 1> pieceValueByPhase;
    // The larger of each material value's open and end, in centipawns.
    std::array<int, PieceTypeCount> materialValue;
};

extern EvalTables evalTables;

// Rebuilds every derived table (the piece-square tables that make-move
// reads included) from the weight block in force, then clears the pawn
// caches of the active threads, whose entries depend on the weights. Scores
// stored by a search depend on them too: whoever asks for the rebuild also
// clears the transposition table.
void deriveEvalTables();

}  // namespace varnok
