/*
 * Turns the weight block into the lookup tables the evaluation reads: piece-square tables for both
 * colours, mobility curves, king-danger, threat, tempo and passed-pawn tables, pawn-structure
 * tables and phase-dependent piece values. deriveEvalTables is the one entry point. It fills the
 * global evalTables and pieceSquareTable in a single pass, then empties the pawn caches, whose
 * stored scores came from the previous weights.
 */
#include "eval/eval_tables.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "board/piece_square.h"
#include "eval/eval_caches.h"
#include "eval/masks.h"
#include "eval/weights.h"

namespace varnok {

EvalTables evalTables;

namespace {

// Halves go away from zero.
int roundAway(double x) { return int(x < 0 ? x - 0.5 : x + 0.5); }

// Entry i: the slope times the growth of sqrt(i + 1.5) from the centre
// count, measured in the growth of one step just past the centre.
int mobilityValue(int i, int centre, int slope) {
    const double root = std::sqrt(1.5);
    const double step = (std::sqrt(centre + 2.0) - root) - (std::sqrt(centre + 1.0) - root);
    auto grown = [&](int k) { return int(slope * (std::sqrt(k + 1.5) - root) / step); };
    // Worked for centre 3 and slope 10: the step is sqrt 5 - sqrt 4 = 0.236, grown(3) = int(10 x
    // 0.8966 / 0.236) = 37 and grown(4) = 47. So entry 4 is 10, entry 3 is 0 and entry 0 is -37:
    // counts below the centre go negative, and each extra square gains less as the count grows.
    return roundAway(double(grown(i) - grown(centre)));
}

template <std::size_t N>
void fillMobility(std::array<TaperedScore, N>& table, const MobilityCurve& curve) {
    for (std::size_t i = 0; i < N; ++i)
        table[i] = TaperedScore(mobilityValue(int(i), curve.centre, curve.slope.open()),
                                mobilityValue(int(i), curve.centre, curve.slope.end()));
}

// The white piece on s reads the shape at the square seen from rank 8;
// the black piece reads the shape as it stands, negated.
void fillPieceSquares(PieceType pt, const Shape& shape, TaperedScore scale) {
    for (int s = 0; s < SquareCount; ++s) {
        // A black piece on flipRank(s) reads -shape[flipRank(s)] x scale, the exact negation of a
        // white piece on s, so a colour-mirrored position sums to zero.
        pieceSquareTable[makePiece(White, pt)][s] = shape[masks::flipRank(s)] * scale;
        pieceSquareTable[makePiece(Black, pt)][s] = -(shape[s] * scale);
    }
}

void fillPawnSquares(const EvalWeights& w) {
    using namespace profile;
    for (int s = 0; s < SquareCount; ++s) {
        const int f = fileOf(s), r = rankOf(s);
        TaperedScore white;
        // The first and last ranks keep the default value; the open half adds PawnOpenExtra scaled
        // by the rank profile alone, not by pawnProfile.
        if (r != 0 && r != 7)
            white = TaperedScore((PawnRank[r] + PawnOpenFile[f]) * w.pawnProfile.open() + PawnOpenExtra[f] * PawnRank[r],
                                 (PawnRank[r] + PawnEndFile[f]) * w.pawnProfile.end());
        pieceSquareTable[makePiece(White, Pawn)][s] = white;
        // The black pawn is stored at the mirrored square, so both colours score by relative rank.
        pieceSquareTable[makePiece(Black, Pawn)][masks::flipRank(s)] = -white;
    }
}

void fillPieceSquareTables(const EvalWeights& w) {
    fillPawnSquares(w);
    fillPieceSquares(Knight, w.knightShape, w.knightScale);
    fillPieceSquares(Bishop, w.bishopShape, w.bishopScale);
    fillPieceSquares(Rook, w.rookShape, w.rookScale);
    fillPieceSquares(Queen, w.queenShape, w.queenScale);
    fillPieceSquares(King, w.kingShape, w.kingScale);
}

// (sqrt(d + 1) - 1) x m(m - 1) x weight, end values only, cut toward zero after adding a half.
void fillPassedKingDistance(std::array<TaperedScore, 81>& table, TaperedScore weight) {
    for (int m = 0; m < 9; ++m)
        for (int d = 0; d < 9; ++d) {
            // Example: m = 2 and d = 3 give (2 - 1) x 2 x 1 = 2, so a weight of 5 becomes
            // int(10.5) = 10; m of 0 or 1 makes the whole row 0.
            const double factor = (std::sqrt(d + 1.0) - 1.0) * m * (m - 1);
            table[9 * m + d] = TaperedScore(int(factor * weight.open() + 0.5), int(factor * weight.end() + 0.5));
        }
}

// The passed value of relative rank r, scaled by numerator / 16 with each
// field cut toward zero.
TaperedScore scaledPassedValue(const EvalWeights& w, int r, int numerator) {
    if (r == 0 || r == 7) return {};
    const TaperedScore value = w.passedRankStep * profile::PassedRankSteps[r] + w.passedRankBase;
    return TaperedScore(value.open() * numerator / 16, value.end() * numerator / 16);
}

void fillPawnStructureTables(const EvalWeights& w, EvalTables& t) {
    for (unsigned files = 0; files < 256; ++files) {
        // A run of files starts at each set bit whose lower neighbour is clear.
        const int runs = std::popcount(files & ~(files << 1));
        t.pawnIslands[files] = w.pawnIsland * std::max(runs - 1, 0);
    }
    for (Color c : {White, Black})
        for (int s = 0; s < SquareCount; ++s) {
            const int r = masks::relativeRank(c, s);
            // Connected passers get 5/16 and candidates 11/16 of the passed value: an open value
            // of 80 gives 25 and 55.
            t.connectedPassed[c * 64 + s] = scaledPassedValue(w, r, 5);
            t.candidatePassed[c * 64 + s] = scaledPassedValue(w, r, 11);
        }
    for (int i = 0; i < 8; ++i) {
        t.kingProximity[i] = w.kingProximityStep * profile::KingProximity[i];
        t.shelter[i] = w.shelter * profile::Shelter[i];
        t.stormFree[i] = w.stormFree * profile::Storm[i];
        t.stormOpposed[i] = w.stormOpposed * profile::Storm[i];
    }
    // Entry l is 6, 4, 2 and 0 times the weight for l = 0 to 3.
    for (int l = 0; l < 4; ++l) t.openFilesToKing[l] = w.openFileToKing * ((3 - l) * 2);
}

void fillPieceValues(const EvalWeights& w, EvalTables& t) {
    const TaperedScore values[PieceTypeCount] = {{}, w.pawnValue, w.knightValue, w.bishopValue, w.rookValue, w.queenValue, {}};
    for (int p = 0; p <= MaxPhase; ++p) {
        for (int pt = Pawn; pt <= Queen; ++pt) {
            const int open = values[pt].open(), end = values[pt].end();
            // At phase 96 a piece is worth open / 10 and at phase 0 end / 10; the bishop also
            // gains 14400 / 960 = 15 at phase 0, rising to (14400 + 9600) / 960 = 25 at phase 96.
            t.pieceValueByPhase[p][pt] = pt == Bishop ? (end * 96 + 14400 + p * (open - end + 100)) / 960
                                                      : (end * 96 + p * (open - end)) / 960;
        }
        t.pieceValueByPhase[p][NoPieceType] = 0;
        // The king and the empty type get fixed values that do not depend on phase.
        t.pieceValueByPhase[p][King] = 10000;
    }
    for (int pt = 0; pt < PieceTypeCount; ++pt) t.materialValue[pt] = std::max(values[pt].open(), values[pt].end()) / 10;
}

}  // namespace

void deriveEvalTables() {
    const EvalWeights& w = evalWeights;
    EvalTables& t = evalTables;

    fillPieceSquareTables(w);

    fillMobility(t.knightMobility, w.knightMobility);
    fillMobility(t.bishopMobility, w.bishopMobility);
    fillMobility(t.bishopMobilityThroughPawns, w.bishopMobilityThroughPawns);
    fillMobility(t.rookMobility, w.rookMobility);
    fillMobility(t.queenMobility, w.queenMobility);

    for (int j = 0; j < 256; ++j) t.kingDanger[j] = w.kingDanger * profile::KingDangerCurve[j];
    for (int d = 0; d < 8; ++d) t.knightNearOwnKing[d] = w.knightNearOwnKing * profile::KnightNearOwnKing[d];
    // Counts 0 and 1 weigh 0 and 1; from 2 on the weight is count + 2, so two threats weigh 4.
    for (int k = 0; k < int(t.threats.size()); ++k) t.threats[k] = w.threat * (k < 2 ? k : k + 2);
    for (int k = 0; k <= MaxPhase; ++k) {
        const int x = w.sideToMove.end() * 96 + k * (w.sideToMove.open() - w.sideToMove.end());
        // Rounded to nearest with halves away from zero, in the same blend as the evaluation: k =
        // 96 gives the open tempo and k = 0 the end tempo.
        t.tempo[k] = x >= 0 ? (x + 48) / 96 : (x - 48) / 96;
    }

    for (int m = 0; m < 6; ++m)
        t.passedPawn[m] = TaperedScore(w.passedPawn.open() * m * (m - 1), w.passedPawn.end() * (m * m + 1));
    fillPassedKingDistance(t.passedPawnOwnKing, w.passedPawnOwnKing);
    fillPassedKingDistance(t.passedPawnEnemyKing, w.passedPawnEnemyKing);

    fillPawnStructureTables(w, t);
    fillPieceValues(w, t);

    // Cached pawn scores were computed with the old weights.
    clearPawnCaches();
}

}  // namespace varnok
