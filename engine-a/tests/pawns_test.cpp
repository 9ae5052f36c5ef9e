// Pawn structure and king shelter, one term at a time on small positions.
#include <gtest/gtest.h>

#include "board_helpers.h"
#include "eval/bit_count.h"
#include "eval/pawns.h"
#include "eval_helpers.h"

namespace varnok {
namespace {

using test::fromFen;
using test::mirrorFen;
using T = TaperedScore;

TaperedScore pawnScore(const std::string& fen) {
    const PawnCacheEntry* entry;
    return pawnEvaluate<SoftwareBits>(fromFen(fen), entry);
}

TEST(PawnStructure, LevelsOutInTheStartPosition) { EXPECT_EQ(pawnScore(""), T()); }

class PawnTerms : public test::IsolatedTerms {};

struct PawnCase {
    const char* what;
    void (*weights)(EvalWeights&);
    const char* fen;
    TaperedScore expected;  // White's total minus Black's
};

TEST_F(PawnTerms, ScoreAsListed) {
    const PawnCase cases[] = {
        {"three islands", [](EvalWeights& w) { w.pawnIsland = DefaultEvalWeights.pawnIsland; },
         "4k3/8/8/8/8/8/P1P1P3/4K3 w - -", T(-52, -106)},
        {"tripled: two doubled pawns", [](EvalWeights& w) { w.doubledPawn = DefaultEvalWeights.doubledPawn; },
         "4k3/8/8/8/4P3/4P3/4P3/4K3 w - -", T(-74, -116)},
        {"tripled: the undefended front counts once",
         [](EvalWeights& w) { w.doubledFrontUndefended = DefaultEvalWeights.doubledFrontUndefended; },
         "4k3/8/8/8/4P3/4P3/4P3/4K3 w - -", T(-36, -44)},
        {"tripled and isolated, opposed",
         [](EvalWeights& w) {
             w.doubledFrontIsolatedOpposed = DefaultEvalWeights.doubledFrontIsolatedOpposed;
             w.isolatedPawnOpposed = DefaultEvalWeights.isolatedPawnOpposed;
         },
         "4k3/4p3/8/8/4P3/4P3/4P3/4K3 w - -", T(3 * -31 - 14 - -31, 3 * -32 - 7 - -32)},
        {"backward on a free file",
         [](EvalWeights& w) {
             w.backwardPawn = DefaultEvalWeights.backwardPawn;
             w.backwardPawnOnFreeFile = DefaultEvalWeights.backwardPawnOnFreeFile;
         },
         "4k3/8/8/4p3/2P5/3P4/8/4K3 w - -", T(-88, -125)},
        {"backward with an enemy pawn ahead on the file",
         [](EvalWeights& w) {
             w.backwardPawn = DefaultEvalWeights.backwardPawn;
             w.backwardPawnOnFreeFile = DefaultEvalWeights.backwardPawnOnFreeFile;
         },
         "4k3/3p4/8/4p3/2P5/3P4/8/4K3 w - -", T(-35, -31)},
        {"edge pawn twice", [](EvalWeights& w) { w.edgePawn = DefaultEvalWeights.edgePawn; },
         "4k3/8/8/8/8/PP6/8/4K3 w - -", T(0, -40)},
        {"edge pawn once with a pawn two ranks up the b-file", [](EvalWeights& w) { w.edgePawn = DefaultEvalWeights.edgePawn; },
         "4k3/8/8/1p6/8/PP6/8/4K3 w - -", T(0, -20)},
        {"neighbours and defenders",
         [](EvalWeights& w) {
             w.pawnWithNeighbour = DefaultEvalWeights.pawnWithNeighbour;
             w.defendedPawn = DefaultEvalWeights.defendedPawn;
             w.pawnWithNeighbourAndDefended = DefaultEvalWeights.pawnWithNeighbourAndDefended;
         },
         // c3 and d3 stand side by side, e4 is defended by d3.
         "4k3/8/8/8/4P3/2PP4/8/4K3 w - -", T(22 * 2 + 34 + 0, 22 * 2 + 29)},
        {"squares attacked by own pawns", [](EvalWeights& w) { w.squareAttackedByPawn = DefaultEvalWeights.squareAttackedByPawn; },
         "4k3/8/8/8/8/8/P3P3/4K3 w - -", T(18, 24)},
        {"blocked pawns: beside and blocker attacked",
         [](EvalWeights& w) {
             w.pawnBesideBlockedPawn = DefaultEvalWeights.pawnBesideBlockedPawn;
             w.blockerAttackedByPawn = DefaultEvalWeights.blockerAttackedByPawn;
         },
         // d4 is blocked by d5, which c4 attacks; c4 stands beside d4. Black's
         // d5 is blocked by d4 too, but no black pawn is beside it or attacks d4.
         "4k3/8/8/3p4/2PP4/8/8/4K3 w - -", T(125, 125)},
        {"several passed pawns count once", [](EvalWeights& w) { w.severalPassedPawns = DefaultEvalWeights.severalPassedPawns; },
         "4k3/8/8/8/8/8/PP5P/4K3 w - -", T(33, 122)},
        {"candidate passed pawn",
         [](EvalWeights& w) {
             w.passedRankStep = DefaultEvalWeights.passedRankStep;
             w.passedRankBase = DefaultEvalWeights.passedRankBase;
         },
         // c4 beside the passed d4 is watched by b6 and supported by d4.
         "4k3/8/1p6/8/2PP4/8/8/4K3 w - -", T(83, 130)},
        {"connected passed pawns",
         [](EvalWeights& w) {
             w.passedRankStep = DefaultEvalWeights.passedRankStep;
             w.passedRankBase = DefaultEvalWeights.passedRankBase;
         },
         // c5 and d5 stand side by side; b4 defends c5 but has no passed pawn
         // beside it or defending it.
         "4k3/8/8/2PP4/1P6/8/8/4K3 w - -", T(2 * 94, 2 * 148)},
        {"king proximity to the stop squares", [](EvalWeights& w) { w.kingProximityStep = DefaultEvalWeights.kingProximityStep; },
         // White's e4 stops on e5: White's king on e3 is 2 away, Black's on a8 4 away.
         "k7/8/8/8/4P3/4K3/8/8 w - -", T(0, 162 - 81)},
        {"shelter from the castled side", [](EvalWeights& w) { w.shelter = DefaultEvalWeights.shelter; },
         "4k3/8/8/8/8/8/5PPP/4K3 w - -", T(1080, 0)},
        {"castled king in a pocket",
         [](EvalWeights& w) {
             w.shelter = DefaultEvalWeights.shelter;
             w.backRankPocket = DefaultEvalWeights.backRankPocket;
         },
         "4k3/8/8/8/8/8/5PPP/6K1 w - -", T(1080 - 93, -185)},
        {"castled king with air", [](EvalWeights& w) {
             w.shelter = DefaultEvalWeights.shelter;
             w.backRankPocket = DefaultEvalWeights.backRankPocket;
         },
         "4k3/8/8/8/8/5P2/6PP/6K1 w - -", T(1030, 0)},
        {"open files toward a king on the h-file", [](EvalWeights& w) { w.openFileToKing = DefaultEvalWeights.openFileToKing; },
         // Two of the h8 king's two files hold White pawns; none of the e1 king's three hold Black ones.
         "7k/8/8/8/8/8/6PP/4K3 w - -", T(16 - 48, 0)},
        {"storm, unopposed and opposed",
         [](EvalWeights& w) {
             w.stormFree = DefaultEvalWeights.stormFree;
             w.stormOpposed = DefaultEvalWeights.stormOpposed;
         },
         // g5 runs free at the g8 king, h5 meets h7; Black's pawn is not on the e1 king's files.
         "6k1/7p/8/6PP/8/8/8/4K3 w - -", T(130 + 104, 0)},
    };
    for (const PawnCase& c : cases) {
        SCOPED_TRACE(c.what);
        only(c.weights);
        EXPECT_EQ(pawnScore(c.fen), c.expected) << c.fen;
        // Black's terms mirror White's, the storm included.
        EXPECT_EQ(pawnScore(mirrorFen(c.fen)), -c.expected) << mirrorFen(c.fen);
    }
}

TEST(PassedPawnLists, HoldEachSideLowestSquareFirst) {
    const PawnCacheEntry* entry;
    pawnEvaluate<SoftwareBits>(fromFen("4k3/p7/8/8/3p4/8/5PPP/4K3 w - -"), entry);
    EXPECT_EQ(std::vector<int>(entry->passed[White], entry->passed[White] + 3), (std::vector<int>{F2, G2, H2}));
    EXPECT_EQ(entry->passed[White][3], 0);
    EXPECT_EQ(std::vector<int>(entry->passed[Black], entry->passed[Black] + 2), (std::vector<int>{D4, A7}));
    EXPECT_EQ(entry->passed[Black][2], 0);
}

TEST(PawnCache, ServesARepeatedStructureAndIsEmptiedByNewTables) {
    const Position pos = fromFen("4k3/pp6/8/8/8/8/PPP5/4K3 w - -");
    const PawnCacheEntry* first;
    const TaperedScore value = pawnEvaluate<SoftwareBits>(pos, first);
    PawnCacheEntry* slot = &pos.threadCaches.pawn->slot(pos.pawnKingKey);
    ASSERT_EQ(first, slot);
    // A planted value proves the second call reads the entry.
    slot->value = T(12345, 678);
    const PawnCacheEntry* second;
    EXPECT_EQ(pawnEvaluate<SoftwareBits>(pos, second), T(12345, 678));
    // Emptied caches may lie elsewhere: the slot is looked up again.
    deriveEvalTables();
    slot = &pos.threadCaches.pawn->slot(pos.pawnKingKey);
    EXPECT_EQ(slot->keyLow | slot->keyHigh, 0u);
    EXPECT_EQ(pawnEvaluate<SoftwareBits>(pos, second), value);
}

}  // namespace
}  // namespace varnok
