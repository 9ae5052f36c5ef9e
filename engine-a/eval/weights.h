// The evaluation's weight block: every tapered weight with its default, and
// the shapes and profiles the derived tables are built from. Weights are in
// evaluation tenths, written (open, end). Only the parameter-setting path
// writes the block; everything the evaluation reads per position comes from
// the tables derived from it (eval/eval_tables.h).
#pragma once

#include <array>

#include "board/tapered_score.h"

namespace varnok {

using Shape = std::array<TaperedScore, 64>;

// A mobility table is derived from the count at which the mobility is worth
// nothing and the slope around it.
struct MobilityCurve {
    int centre;
    TaperedScore slope;
};

struct EvalWeights {
    // Material.
    TaperedScore pawnValue{600, 925};
    TaperedScore knightValue{3250, 3250};
    TaperedScore bishopValue{3375, 3375};
    TaperedScore rookValue{4500, 5625};
    TaperedScore queenValue{9400, 10000};
    TaperedScore bishopPair{310, 500};
    TaperedScore rookPair{-205, -115};
    TaperedScore queenWithRook{-150, -100};
    // Each times the pieces of its kind times (own pawns - 5).
    TaperedScore knightPawnAdjustment{22, 22};
    TaperedScore rookPawnAdjustment{-21, -21};
    TaperedScore queenPawnAdjustment{-5, -5};

    // Side to move and castling.
    TaperedScore sideToMove{116, 50};
    TaperedScore kingSideCastlingRight{90, 0};
    TaperedScore queenSideCastlingRight{68, 0};
    TaperedScore rookTrappedByKing{-300, -100};
    TaperedScore pieceCountSurplus{620, 250};

    // Piece placement.
    TaperedScore rook{23, 7};
    TaperedScore rookOnSeventh{61, 167};
    TaperedScore rookOnOpenFile{172, 160};
    TaperedScore rookOnHalfOpenFile{110, 96};
    TaperedScore rookFacingDefendedPawn{30, 59};
    TaperedScore rookBehindPassedPawn{60, 405};
    TaperedScore bishopPattern{15, 16};
    TaperedScore bishopOwnPawnSameColour{-34, -24};
    TaperedScore bishopOwnPawnOtherColour{16, 20};
    TaperedScore knightOutpost{70, 82};
    TaperedScore uncontestedOutpost{210, 120};
    TaperedScore knightBeforeEnemyPawn{22, 40};
    TaperedScore safePiece{45, 29};
    TaperedScore blockedPawn{-36, -155};
    TaperedScore blockedWingPawn{17, 4};
    TaperedScore pawnDefendedPiece{60, 60};
    TaperedScore minorBehindPawn{27, 9};
    TaperedScore bishopBeforeKing{54, 0};
    TaperedScore knightNearOwnKing{4, 2};
    TaperedScore pawnProfile{10, 10};

    // Attacks and threats.
    TaperedScore attackedSquare{-5, -5};
    TaperedScore threat{114, 122};
    TaperedScore contestedPieceAttacked{30, 37};
    TaperedScore kingDanger{6, 0};

    // Passed pawns as the full evaluation scores them.
    TaperedScore passedPawn{46, 34};
    TaperedScore passedPawnOwnKing{0, -42};
    TaperedScore passedPawnEnemyKing{0, 80};
    TaperedScore kingNearPromotionSquare{0, 125};
    TaperedScore passedPawnSupported{18, 32};
    TaperedScore passedPathContested{5, 24};
    TaperedScore passedPathContestedCovered{10, 38};
    TaperedScore passedPathFree{10, 60};
    TaperedScore passedPathFreeCovered{12, 64};
    TaperedScore passedPathNoOwnPiece{1, 3};

    // Pawn structure.
    TaperedScore pawnIsland{-26, -53};
    TaperedScore pawnBesideBlockedPawn{25, 25};
    TaperedScore blockerAttackedByPawn{100, 100};
    TaperedScore doubledPawn{-37, -58};
    TaperedScore squareAttackedByPawn{6, 8};
    TaperedScore isolatedPawnOpposed{-31, -32};
    TaperedScore isolatedPawnUnopposed{-118, -135};
    TaperedScore pawnWithNeighbour{22, 22};
    TaperedScore defendedPawn{34, 29};
    TaperedScore pawnWithNeighbourAndDefended{1, -8};
    TaperedScore doubledFrontUndefended{-36, -44};
    TaperedScore doubledFrontIsolatedOpposed{-14, -7};
    TaperedScore doubledFrontIsolatedUnopposed{-25, -48};
    TaperedScore backwardPawn{-35, -31};
    TaperedScore backwardPawnOnFreeFile{-53, -94};
    TaperedScore edgePawn{0, -20};
    TaperedScore severalPassedPawns{33, 122};
    TaperedScore passedRankStep{90, 142};
    TaperedScore passedRankBase{31, 48};
    TaperedScore kingProximityStep{0, 27};
    TaperedScore backRankPocket{-93, -185};
    TaperedScore shelter{10, 0};
    TaperedScore stormFree{10, 0};
    TaperedScore stormOpposed{8, 0};
    TaperedScore openFileToKing{8, 0};

    // Mobility.
    MobilityCurve knightMobility{9, {38, 29}};
    MobilityCurve bishopMobility{7, {34, 32}};
    MobilityCurve bishopMobilityThroughPawns{8, {18, 26}};
    MobilityCurve rookMobility{8, {14, 34}};
    MobilityCurve queenMobility{14, {24, 24}};

    // Piece-square shapes, rank 8 first (entry 0 is a8), and their scales.
    Shape knightShape;
    Shape bishopShape;
    Shape rookShape;
    Shape queenShape;
    Shape kingShape;
    TaperedScore knightScale{25, 14};
    TaperedScore bishopScale{10, 12};
    TaperedScore rookScale{14, 17};
    TaperedScore queenScale{8, 10};
    TaperedScore kingScale{10, 14};
};

// The shipped defaults, and the block in force, which holds them until a
// parameter is set.
extern const EvalWeights DefaultEvalWeights;
extern EvalWeights evalWeights;

// Fixed integer profiles that multiply weights.
namespace profile {

// King-attack units by piece kind and by checking square.
constexpr int KnightAttackUnits = 4;
constexpr int BishopAttackUnits = 2;
constexpr int RookAttackUnits = 2;
constexpr int QueenAttackUnits = 2;
constexpr int KnightCheckUnits = 4;
constexpr int BishopCheckUnits = 3;
constexpr int RookCheckUnits = 4;
constexpr int RookOnKingFileUnits = 2;
constexpr int QueenContactCheckLosing = 1;
constexpr int QueenContactCheck = 10;
constexpr int QueenDistantCheck = 3;
constexpr int MaxQueenCheckUnits = 25;

// Units a king starts with by its square, for a white king (rank 1 first);
// every square from rank 4 up counts 8.
constexpr std::array<int, 24> KingAttackBase = {
    1, 0, 1, 3, 3, 1, 0, 1,  //
    1, 1, 2, 4, 4, 2, 1, 1,  //
    4, 5, 6, 6, 6, 6, 6, 4,
};
constexpr int KingAttackBaseHigh = 8;

constexpr std::array<int, 8> KnightNearOwnKing = {0, 8, 3, 0, -2, -3, -4, -5};
constexpr std::array<int, 8> KingProximity = {13, 9, 6, 4, 3, 2, 1, 0};
constexpr std::array<int, 8> Shelter = {0, 27, 22, 10, 5, 0, 0, 0};
constexpr std::array<int, 8> Storm = {2, 0, 0, 6, 13, 40, 0, 0};
// The passed value by relative rank is step x a + base, with a from this profile.
constexpr std::array<int, 8> PassedRankSteps = {0, 0, 0, 1, 3, 6, 10, 0};

// The pawn piece-square table's profiles, rank 1 and file a first.
constexpr std::array<int, 8> PawnRank = {0, -1, 0, 2, 4, 6, 6, 0};
constexpr std::array<int, 8> PawnOpenFile = {-13, -3, 2, 7, 7, 2, -3, -13};
constexpr std::array<int, 8> PawnEndFile = {1, -1, -3, -5, -5, -3, -1, 1};
constexpr std::array<int, 8> PawnOpenExtra = {-5, 0, 5, 10, 10, 5, 0, -5};

// The king-danger curve: 0 to 63 climb steeply, 64 to 127 level off with
// shrinking steps, and 128 onwards stay at the top.
extern const std::array<int, 256> KingDangerCurve;

}  // namespace profile

}  // namespace varnok
