// The weight type, the two ways of counting bits, and the tables derived
// from the default weights.
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "board/piece_square.h"
#include "board_helpers.h"
#include "eval/bit_count.h"
#include "eval/eval_tables.h"
#include "eval/parameters.h"
#include "eval/weights.h"
#include "eval_helpers.h"

namespace varnok {
namespace {

using T = TaperedScore;

// TaperedScore::open() and end() each read back a negative value unchanged, and the extremes
// -(2^30) and 2^30 - 1 survive in either field, which is the whole signed range of a 31-bit field.
TEST(TaperedScoreFields, AreSignExtendedThirtyOneBitValues) {
    EXPECT_EQ(T(-1, 5).open(), -1);
    EXPECT_EQ(T(5, -1).end(), -1);
    EXPECT_EQ(T(-(1 << 30), (1 << 30) - 1).open(), -(1 << 30));
    EXPECT_EQ(T(-(1 << 30), (1 << 30) - 1).end(), (1 << 30) - 1);
    // Each field wraps modulo 2^31 on its own, so a sum that overflows one
    // field comes back exactly when the same term is taken off.
    T big((1 << 30) - 1, 7);
    // Traced: open is 2^30 - 1, and adding 1 gives 2^30. That reads back as -(2^30), while end
    // stays 7, so nothing carries into the other field.
    big += T(1, 0);
    EXPECT_EQ(big.open(), -(1 << 30));
    EXPECT_EQ(big.end(), 7);
    big -= T(1, 0);
    EXPECT_EQ(big, T((1 << 30) - 1, 7));
}

// A scalar multiplies both halves, for example -34 × -2 = 68 and -24 × -2 = 48. A TaperedScore
// multiplies half by half: -55 × 25 = -1375 and -40 × 14 = -560. Unary minus negates each half.
TEST(TaperedScoreFields, MultiplyFieldByField) {
    EXPECT_EQ(T(-34, -24) * -2, T(68, 48));
    EXPECT_EQ(T(-55, -40) * T(25, 14), T(-1375, -560));
    EXPECT_EQ(-T(3, -4), T(-3, 4));
}

// The fixed words cover the lowest bit, the top bit, all ones and alternating bytes. Each random
// word is two draws ANDed, so each bit is set with probability 1/4, about 16 bits per word.
TEST(BitCounting, BothBuildsAgreeWithTheStandardLibrary) {
    std::mt19937_64 rng(7);
    std::vector<Bitboard> words = {1, 0x8000000000000000ULL, ~Bitboard(0), 0x00FF00FF00FF00FFULL};
    for (int i = 0; i < 2000; ++i) words.push_back(rng() & rng());
    for (Bitboard b : words) {
        EXPECT_EQ(SoftwareBits::count(b), std::popcount(b));
        EXPECT_EQ(SoftwareBits::lowest(b), std::countr_zero(b));
        // HardwareBits::count is called only when the processor reports popcnt.
        // HardwareBits::lowest is checked on every machine.
        if (__builtin_cpu_supports("popcnt")) {
            EXPECT_EQ(HardwareBits::count(b), std::popcount(b));
        }
        EXPECT_EQ(HardwareBits::lowest(b), std::countr_zero(b));
    }
    // The empty word is checked on its own because the list above need not contain it.
    EXPECT_EQ(SoftwareBits::count(0), 0);
}

// Flattens a table of tapered scores into its opening halves, so that a whole table can be
// compared with one listed vector; ends() below does the same for the ending halves.
template <std::size_t N>
std::vector<int> opens(const std::array<T, N>& table) {
    std::vector<int> v;
    for (const T& t : table) v.push_back(t.open());
    return v;
}
template <std::size_t N>
std::vector<int> ends(const std::array<T, N>& table) {
    std::vector<int> v;
    for (const T& t : table) v.push_back(t.end());
    return v;
}

// Each mobility table is zero at one middle count: index 9 for knights, 7 for bishops, 8 for
// bishops through pawns and rooks, and 14 for queens. It is negative below that count and rises
// above it. The queen's opening and ending halves are identical.
TEST(DerivedTables, MobilityTablesAreTheListedDefaults) {
    const EvalTables& t = evalTables;
    EXPECT_EQ(opens(t.knightMobility),
              (std::vector<int>{-496, -409, -337, -276, -221, -170, -124, -80, -39, 0, 37, 72, 107, 139, 171, 202}));
    EXPECT_EQ(ends(t.knightMobility),
              (std::vector<int>{-378, -312, -257, -210, -168, -130, -94, -61, -30, 0, 29, 56, 82, 107, 131, 155}));
    EXPECT_EQ(opens(t.bishopMobility),
              (std::vector<int>{-335, -265, -207, -158, -113, -73, -36, 0, 33, 64, 94, 122, 150, 176, 202, 227}));
    EXPECT_EQ(ends(t.bishopMobility),
              (std::vector<int>{-315, -249, -195, -148, -107, -68, -33, 0, 31, 60, 89, 115, 141, 166, 190, 214}));
    EXPECT_EQ(opens(t.bishopMobilityThroughPawns),
              (std::vector<int>{-206, -167, -135, -107, -82, -60, -39, -19, 0, 17, 34, 50, 65, 80, 94, 108}));
    EXPECT_EQ(ends(t.bishopMobilityThroughPawns),
              (std::vector<int>{-297, -240, -194, -154, -118, -85, -55, -27, 0, 25, 50, 73, 95, 116, 137, 157}));
    EXPECT_EQ(opens(t.rookMobility),
              (std::vector<int>{-160, -130, -105, -83, -64, -46, -30, -15, 0, 13, 26, 39, 51, 62, 73, 84}));
    EXPECT_EQ(ends(t.rookMobility),
              (std::vector<int>{-389, -315, -254, -202, -155, -112, -72, -35, 0, 33, 64, 95, 124, 152, 179, 205}));
    const std::vector<int> queen = {-512, -445, -390, -343, -301, -262, -226, -193, -162, -132, -103,
                                    -76,  -50,  -24,  0,    24,   47,   69,   90,   112,  132,  152,
                                    172,  191,  210,  229,  247,  265,  282,  300,  317,  333};
    EXPECT_EQ(opens(t.queenMobility), queen);
    EXPECT_EQ(ends(t.queenMobility), queen);
}

// Each anchor is six times the listed value in the opening half and zero in the ending half. From
// index 128 the curve is flat at 1476 up to 255. The loop requires every step from 65 to 127 to be
// positive and no larger than the step before it.
TEST(DerivedTables, KingDangerCurveClimbsThenLevelsOff) {
    const auto& danger = evalTables.kingDanger;
    const std::pair<int, int> anchors[] = {{0, 0},     {1, 1},     {31, 512},  {63, 1152},  {64, 1165},  {80, 1322},
                                           {96, 1408}, {112, 1453}, {127, 1475}, {128, 1476}, {255, 1476}};
    for (auto [j, value] : anchors) EXPECT_EQ(danger[j], T(6 * value, 0)) << j;
    for (int j = 65; j < 128; ++j) {
        const int step = danger[j].open() - danger[j - 1].open();
        const int previous = danger[j - 1].open() - danger[j - 2].open();
        EXPECT_GT(step, 0) << j;
        EXPECT_LE(step, previous) << j;
    }
}

// Phase 96 reads the opening half and phase 0 the ending half: tempo goes 116 → 50, and at phase
// 48 it is the midpoint (116 + 50) / 2 = 83. Likewise a pawn is 60 at phase 96 and 92 at phase 0.
TEST(DerivedTables, TempoAndPieceValuesFollowThePhase) {
    const EvalTables& t = evalTables;
    EXPECT_EQ(t.tempo[0], 50);
    EXPECT_EQ(t.tempo[96], 116);
    EXPECT_EQ(t.tempo[48], 83);
    EXPECT_EQ(t.pieceValueByPhase[0][Pawn], 92);
    EXPECT_EQ(t.pieceValueByPhase[96][Pawn], 60);
    EXPECT_EQ(t.pieceValueByPhase[96][Rook], 450);
    // The bishop carries 15 more at phase 0 and 25 more at phase 96.
    EXPECT_EQ(t.pieceValueByPhase[0][Bishop], 352);
    EXPECT_EQ(t.pieceValueByPhase[96][Bishop], 362);
    EXPECT_EQ(t.pieceValueByPhase[50][King], 10000);
    // Each materialValue equals that piece's phase-0 value where both are shown, as for the pawn
    // at 92.
    EXPECT_EQ(t.materialValue[Pawn], 92);
    EXPECT_EQ(t.materialValue[Knight], 325);
    EXPECT_EQ(t.materialValue[Bishop], 337);
    EXPECT_EQ(t.materialValue[Rook], 562);
    EXPECT_EQ(t.materialValue[Queen], 1000);
}

// passedPawn is indexed 0 to 5, with no opening value at indexes 0 and 1. The king tables are read
// at 18 + d for d from 1 to 8, with the own king's term negative and the enemy king's term
// positive, both growing with d.
TEST(DerivedTables, PassedPawnTables) {
    const EvalTables& t = evalTables;
    const T passed[] = {T(0, 34), T(0, 68), T(92, 170), T(276, 340), T(552, 578), T(920, 884)};
    for (int m = 0; m < 6; ++m) EXPECT_EQ(t.passedPawn[m], passed[m]) << m;
    const int own[] = {-34, -60, -83, -103, -121, -137, -153, -167};
    const int enemy[] = {66, 117, 160, 198, 232, 263, 293, 320};
    for (int d = 1; d <= 8; ++d) {
        EXPECT_EQ(t.passedPawnOwnKing[18 + d], T(0, own[d - 1])) << d;
        EXPECT_EQ(t.passedPawnEnemyKing[18 + d], T(0, enemy[d - 1])) << d;
    }
    // By relative rank 1 to 6, for White on the e-file and the same for Black mirrored.
    const T connected[] = {T(9, 15), T(9, 15), T(37, 59), T(94, 148), T(178, 281), T(290, 458)};
    const T candidate[] = {T(21, 33), T(21, 33), T(83, 130), T(206, 325), T(392, 618), T(640, 1009)};
    for (int r = 1; r <= 6; ++r) {
        EXPECT_EQ(t.connectedPassed[E1 + 8 * r], connected[r - 1]) << r;
        // Black's entries follow White's 64, at 64 plus the rank-mirrored square. For r = 1 that
        // is e7, the black counterpart of White's e2.
        EXPECT_EQ(t.connectedPassed[64 + (E8 - 8 * r)], connected[r - 1]) << r;
        EXPECT_EQ(t.candidatePassed[E1 + 8 * r], candidate[r - 1]) << r;
        EXPECT_EQ(t.candidatePassed[64 + (E8 - 8 * r)], candidate[r - 1]) << r;
    }
}

TEST(DerivedTables, PawnStructureTables) {
    const EvalTables& t = evalTables;
    // The index is an eight-bit file mask. No pawns (0) and pawns on every file (0xFF) cost
    // nothing. 0b00010101 and 0b10011011 both split into three groups of files and get the same
    // penalty.
    EXPECT_EQ(t.pawnIslands[0], T());
    EXPECT_EQ(t.pawnIslands[0xFF], T());
    EXPECT_EQ(t.pawnIslands[0b00010101], T(-52, -106));
    EXPECT_EQ(t.pawnIslands[0b10011011], T(-52, -106));
    const int shelter[] = {0, 270, 220, 100, 50, 0, 0, 0};
    const int stormFree[] = {20, 0, 0, 60, 130, 400, 0, 0};
    const int stormOpposed[] = {16, 0, 0, 48, 104, 320, 0, 0};
    const int proximity[] = {351, 243, 162, 108, 81, 54, 27, 0};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(t.shelter[i], T(shelter[i], 0));
        EXPECT_EQ(t.stormFree[i], T(stormFree[i], 0));
        EXPECT_EQ(t.stormOpposed[i], T(stormOpposed[i], 0));
        EXPECT_EQ(t.kingProximity[i], T(0, proximity[i]));
    }
    // The values fall by 16 per step: 48, 32, 16, 0.
    for (int l = 0; l < 4; ++l) EXPECT_EQ(t.openFilesToKing[l], T(48 - 16 * l, 0));
    EXPECT_EQ(t.threats[0], T());
    EXPECT_EQ(t.threats[1], T(114, 122));
    EXPECT_EQ(t.threats[2], T(456, 488));
}

TEST(DerivedTables, PieceSquareTablesMirrorForBlack) {
    const auto& pst = pieceSquareTable;
    // A white knight on a8 reads the shape's a8 entry (-55, -40) times the
    // scale (25, 14); a black knight reads it negated on a1.
    EXPECT_EQ(pst[makePiece(White, Knight)][A1], T(-375, -210));
    EXPECT_EQ(pst[makePiece(White, Knight)][A8], T(-1375, -560));
    // s ^ 56 flips the rank and keeps the file, so a1 (0) reads a8 (56). The black knight on a1 is
    // thus the white a8 value negated.
    EXPECT_EQ(pst[makePiece(Black, Knight)][A1], T(1375, 560));
    EXPECT_EQ(pst[makePiece(White, Queen)][D4], T(72, 90));
    EXPECT_EQ(pst[makePiece(White, King)][G1], T(0, -1120));
    EXPECT_EQ(pst[makePiece(White, Rook)][D7], T(84, 34));
    // Pawns: e4 is (2 + 7) x 10 + 10 x 2 open, (2 - 5) x 10 end; ranks 1 and 8 hold nothing.
    EXPECT_EQ(pst[makePiece(White, Pawn)][E4], T(110, -30));
    EXPECT_EQ(pst[makePiece(Black, Pawn)][E5], T(-110, 30));
    EXPECT_EQ(pst[makePiece(White, Pawn)][A2], T(-135, 0));
    EXPECT_EQ(pst[makePiece(White, Pawn)][E8], T());
    // Every black entry must be the negated white entry on the rank-flipped square. That is what
    // makes a position and its colour-mirrored copy score as opposites.
    for (int pc : {Pawn, Knight, Bishop, Rook, Queen, King})
        for (int s = 0; s < 64; ++s)
            EXPECT_EQ(pst[makePiece(Black, PieceType(pc))][s], -pst[makePiece(White, PieceType(pc))][s ^ 56]);
    // The start position's piece-square sum is zero by symmetry.
    EXPECT_EQ(test::fromFen("").pstScore, T());
}

// With the shipped empty list nothing is announced, any name is refused, and the rook weight keeps
// its default (23, 7).
TEST(EvalParameters, TheShippedListAnnouncesNothing) {
    EXPECT_EQ(evalParameterOptionLines(), "");
    EXPECT_FALSE(setEvalParameter("rook open", 50));
    EXPECT_EQ(evalWeights.rook, T(23, 7));
}

class EvalParameterMechanism : public test::IsolatedTerms {};

TEST_F(EvalParameterMechanism, AnnouncesAndSetsEachHalf) {
    // The list ends at an entry with an empty name and a null weight.
    const EvalParameter list[] = {{"Tempo", &evalWeights.sideToMove, -500, 500}, {"", nullptr, 0, 0}};
    // A tapered weight is offered as two spin options, " open" and " end". Their defaults come
    // from the current weight, which is (116, 50) because this fixture leaves the weights at their
    // defaults until only() is called.
    EXPECT_EQ(evalParameterOptionLines(list),
              "option name Tempo open type spin default 116 min -500 max 500\n"
              "option name Tempo end type spin default 50 min -500 max 500\n");
    // The name matches without regard to case. Setting a half re-derives the tables at once, so
    // tempo[96] follows the opening half and tempo[0] the ending half.
    EXPECT_TRUE(setEvalParameter("tempo open", 200, list));
    EXPECT_EQ(evalWeights.sideToMove, T(200, 50));
    EXPECT_EQ(evalTables.tempo[96], 200);
    EXPECT_TRUE(setEvalParameter("tempo end", -10, list));
    EXPECT_EQ(evalWeights.sideToMove, T(200, -10));
    EXPECT_EQ(evalTables.tempo[0], -10);
    // A bare name without a half, or an unknown name, is refused, and the weight stays as it was.
    EXPECT_FALSE(setEvalParameter("tempo", 1, list));
    EXPECT_FALSE(setEvalParameter("hash", 1, list));
    EXPECT_EQ(evalWeights.sideToMove, T(200, -10));
}

}  // namespace
}  // namespace varnok
