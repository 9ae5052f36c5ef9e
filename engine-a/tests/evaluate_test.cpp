// The full evaluation: material and its scaling, the special-material hook,
// the caches, the blend, and the piece terms one at a time.
#include <gtest/gtest.h>

#include "board/exchange.h"
#include "board_helpers.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "eval_helpers.h"

namespace varnok {
namespace {

using test::fromFen;
using test::mirrorFen;
using T = TaperedScore;

int evalOf(const std::string& fen) { return evaluateWith<SoftwareBits>(fromFen(fen)); }

TEST(Evaluate, StartPositionIsTheTempoForEitherSide) {
    // Every term levels out; the side to move's 116 tenths remain.
    EXPECT_EQ(evalOf(""), 12);
    EXPECT_EQ(evalOf("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -"), 12);
}

TEST(Evaluate, TempoAtPhaseZeroIsTheEndValue) { EXPECT_EQ(evalOf("4k3/4p3/8/8/8/8/4P3/4K3 w - -"), 5); }

TEST(Evaluate, IsSeenFromTheSideToMove) {
    const std::string fen = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq -";
    std::string blackToMove = fen;
    blackToMove[blackToMove.find(" w ") + 1] = 'b';
    // The same board from the other side: only the tempo (116 tenths) stays
    // with the side to move, so the two views add up to about 23.
    EXPECT_NEAR(evalOf(fen) + evalOf(blackToMove), 23, 1);
    EXPECT_EQ(evalOf(mirrorFen(fen)), evalOf(fen));
}

TEST(Evaluate, BothBuildsAgreeOnFixedPositions) {
    if (!__builtin_cpu_supports("popcnt")) GTEST_SKIP() << "no POPCNT instruction";
    for (const char* fen : {"", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
                            "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", "6k1/5ppp/8/8/8/8/5PPP/3Q2K1 b - -"}) {
        const Position pos = fromFen(fen);
        const int software = evaluateWith<SoftwareBits>(pos);
        allocateThreadCaches(1, 1);
        EXPECT_EQ(evaluateWith<HardwareBits>(pos), software) << fen;
    }
    allocateThreadCaches(1, DefaultTableMemory);
}

TEST(Evaluate, WithoutBothKingsOnlyMaterialCounts) {
    // Hand-made positions: no king square is ever read. Rook and knight,
    // (4605, 5730) and (3140, 3140) after the adjustments for the missing
    // pawns, are worth 838020 96ths at phase 12, scaled by 0.4 without pawns.
    EXPECT_EQ(evalOf("8/8/8/8/8/8/8/RN6 w - -"), 349);
    EXPECT_EQ(evalOf("8/8/8/8/8/8/8/RN6 b - -"), -349);
    EXPECT_EQ(evalOf("8/8/8/8/8/8/8/8 w - -"), 0);
}

// The material score and scale of a position, computed afresh.
std::pair<int, double> materialOf(const std::string& fen) {
    allocateThreadCaches(1, 1);
    double scale = -1;
    const int score = materialEvaluate<SoftwareBits>(fromFen(fen), scale);
    return {score, scale};
}

TEST(Material, TheBishopPairCountsOnce) {
    // Pawns level, so White's material balance is its bishops alone, blended by the phase (4 per bishop).
    auto expected = [](T balance, int phase) { return phase * balance.open() + (96 - phase) * balance.end(); };
    EXPECT_EQ(materialOf("4k3/pppppppp/8/8/8/8/PPPPPPPP/2B1K3 w - -").first, expected(T(3375, 3375), 4));
    EXPECT_EQ(materialOf("4k3/pppppppp/8/8/8/8/PPPPPPPP/2B1KB2 w - -").first, expected(T(6750 + 310, 6750 + 500), 8));
    EXPECT_EQ(materialOf("4k3/pppppppp/8/8/8/8/PPPPPPPP/1BB1KB2 w - -").first, expected(T(10125 + 310, 10125 + 500), 12));
}

TEST(Material, PawnAdjustmentsFollowTheOwnPawns) {
    // A knight with 6 own pawns gains (6 - 5) x (22, 22); a rook loses (-21, -21) per pawn beyond 5.
    EXPECT_EQ(materialOf("4k3/pppppp2/8/8/8/8/PPPPPP2/1N2K3 w - -").first, 96 * 3272);
    EXPECT_EQ(materialOf("4k3/ppppppp1/8/8/8/8/PPPPPPP1/R3K3 w - -").first, 8 * (4500 - 42) + 88 * (5625 - 42));
}

TEST(Material, ScaleRules) {
    const std::pair<const char*, double> cases[] = {
        // Kings and pawns: 1.3, times the leader's factor for 3 pawns.
        {"4k3/pp6/8/8/8/8/PPP5/4K3 w - -", 1.3 * 0.8},
        // Level material: the side with more pawns sets the factor.
        {"4k3/4p3/8/8/8/8/4P3/4K3 w - -", 1.3 * 0.55},
        // Bishops on opposite colours (c1 dark, c8 light), five pawns to four.
        {"2b1k3/pppp4/8/8/8/8/PPPPP3/2B1K3 w - -", 0.6},
        {"2b1k3/p7/8/8/8/8/PPP5/2B1K3 w - -", 0.6 * 0.8},
        // Same colours (c1 and f8 both dark).
        {"4kb2/pppp4/8/8/8/8/PPPPP3/2B1K3 w - -", 1.0},
        // No pawns, on material the special-material table does not list:
        // queen against bishop and knight (d = 3), rook and bishop against
        // bishop and knight (d = 2), rook and knight against nothing (d = 8).
        {"2bnk3/8/8/8/8/8/8/3QK3 w - -", 0.2},
        {"2bnk3/8/8/8/8/8/8/R1B1K3 w - -", 0.1},
        {"4k3/8/8/8/8/8/8/RN2K3 w - -", 0.4},
    };
    for (auto [fen, scale] : cases) {
        EXPECT_DOUBLE_EQ(materialOf(fen).second, scale) << fen;
        EXPECT_DOUBLE_EQ(materialOf(mirrorFen(fen)).second, scale) << mirrorFen(fen);
    }
}

TEST(Material, BareKingsAreAnExactDraw) {
    EXPECT_EQ(materialOf("4k3/8/8/8/8/8/8/4K3 w - -").second, 0.0);
    EXPECT_EQ(evalOf("4k3/8/8/8/8/8/8/4K3 w - -"), 0);
}

class LevelMaterial : public test::IsolatedTerms {};

TEST_F(LevelMaterial, TheScaleDoesNotDependOnWhichColourHasMorePawns) {
    // With every material weight zero no side is ahead; the side with more pawns sets the factor.
    only([](EvalWeights&) {});
    EXPECT_DOUBLE_EQ(materialOf("4k3/ppp5/8/8/8/8/P7/1N2K3 w - -").second, 0.8);
    EXPECT_DOUBLE_EQ(materialOf(mirrorFen("4k3/ppp5/8/8/8/8/P7/1N2K3 w - -")).second, 0.8);
}

class SpecialMaterial : public testing::Test {
protected:
    void install(const std::string& fen, int score, double scale, EndingEvaluator evaluator) {
        const Key key = fromFen(fen).materialKey;
        materialSpecialTable[key & (MaterialSpecialTableSize - 1)] = {std::uint32_t(key), std::uint32_t(key >> 32), score, 0, scale, evaluator, 0};
        allocateThreadCaches(1, 1);
    }
    void TearDown() override {
        buildMaterialSpecialTable();
        allocateThreadCaches(1, DefaultTableMemory);
    }
};

TEST_F(SpecialMaterial, AnEvaluatorsScorePassesThroughAtScaleZero) {
    install("4k3/8/8/8/8/8/8/R3K3 w - -", 0, 1.0, [](const Position&, double& scale) {
        scale = 0.0;
        return 1234;
    });
    EXPECT_EQ(evalOf("4k3/8/8/8/8/8/8/R3K3 w - -"), 123);
    EXPECT_EQ(evalOf("4k3/8/8/8/8/8/8/R3K3 b - -"), -123);
    // Not cached: the material cache still misses after the call.
    const Position pos = fromFen("4k3/8/8/8/8/8/8/R3K3 w - -");
    const MaterialCacheEntry& slot = pos.threadCaches.material->slot(pos.materialKey);
    EXPECT_FALSE(keyMatches(slot.keyLow, slot.keyHigh, pos.materialKey));
}

TEST_F(SpecialMaterial, AScoreWithoutEvaluatorReplacesTheMaterial) {
    install("4k3/8/8/8/8/8/8/R3K3 w - -", 7000, 1.0, nullptr);
    double scale = 0;
    const Position pos = fromFen("4k3/8/8/8/8/8/8/R3K3 w - -");
    EXPECT_EQ(materialEvaluate<SoftwareBits>(pos, scale), 7000 * 96);
    EXPECT_EQ(scale, 1.0);
    const MaterialCacheEntry& slot = pos.threadCaches.material->slot(pos.materialKey);
    EXPECT_TRUE(keyMatches(slot.keyLow, slot.keyHigh, pos.materialKey));
    EXPECT_EQ(slot.score, 7000 * 96);
}

TEST(EvalCache, ARepeatedPositionIsServedFromTheCache) {
    allocateThreadCaches(1, 1);
    const Position pos = fromFen("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq -");
    const int score = evaluateWith<SoftwareBits>(pos);
    EvalCacheEntry& slot = pos.threadCaches.eval->slot(pos.key);
    EXPECT_EQ(slot.score, score);
    slot.score = 4321;
    EXPECT_EQ(evaluateWith<SoftwareBits>(pos), 4321);
    // A key that differs only in its high word does not share the entry.
    slot.keyHigh ^= 1;
    EXPECT_EQ(evaluateWith<SoftwareBits>(pos), score);
    allocateThreadCaches(1, DefaultTableMemory);
}

TEST(EvalCaches, AreSizedFromTableMemory) {
    struct Case {
        int megabytes, threads;
        std::size_t material, pawn, eval;
    };
    const Case cases[] = {
        {64, 1, 65536, 524288, 2097152},
        {64, 2, 32768, 262144, 1048576},
        {1, 64, 16, 128, 512},
        {256, 1, 262144, 2097152, 8388608},
    };
    for (const Case& c : cases) {
        const CacheSizes sizes = evalCacheSizes(c.megabytes, c.threads);
        EXPECT_EQ(sizes.material, c.material) << c.megabytes << " MB, " << c.threads << " threads";
        EXPECT_EQ(sizes.pawn, c.pawn) << c.megabytes << " MB, " << c.threads << " threads";
        EXPECT_EQ(sizes.eval, c.eval) << c.megabytes << " MB, " << c.threads << " threads";
    }
    allocateThreadCaches(2, 64);
    EXPECT_EQ(threadCachesOf(1).pawn->size(), 262144u);
    EXPECT_EQ(threadCachesOf(2).pawn->size(), 0u);
    allocateThreadCaches(1, DefaultTableMemory);
    EXPECT_EQ(threadCachesOf(0).material->size(), 65536u);
    EXPECT_EQ(threadCachesOf(0).pawn->size(), 524288u);
    EXPECT_EQ(threadCachesOf(0).eval->size(), 2097152u);
    EXPECT_EQ(threadCachesOf(1).eval->size(), 0u);
}

TEST(QueenExchange, ValuesTheExchangeForTheQueensOwner) {
    struct Case {
        const char* fen;
        int from, to, expected;
    };
    const Case cases[] = {
        // Queen next to the king, covered by a rook: the king cannot take.
        {"6k1/8/8/8/8/8/8/Q5RK w - -", A1, G7, 0},
        // Uncovered: lost.
        {"6k1/8/8/8/8/8/8/Q6K w - -", A1, G7, -9},
        // Taking a rook that only the king guards, uncovered: 5 - 9.
        {"6k1/6r1/8/8/8/8/8/Q6K w - -", A1, G7, -4},
        // Black's queen, covered by a rook.
        {"q5rk/8/8/8/8/8/8/6K1 b - -", A8, G2, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(seeGains(fromFen(c.fen), encodeMove(c.from, c.to)), c.expected) << c.fen;
}

class PieceTerms : public test::IsolatedTerms {};

struct PieceCase {
    const char* what;
    void (*weights)(EvalWeights&);
    const char* fen;
    TaperedScore white;
    TaperedScore black;
};

TEST_F(PieceTerms, ScoreAsListed) {
    const PieceCase cases[] = {
        {"rook on an open file", [](EvalWeights& w) { w.rookOnOpenFile = DefaultEvalWeights.rookOnOpenFile; },
         "4k3/8/8/8/8/8/8/R3K3 w - -", T(172, 160), T()},
        {"rook on a half-open file", [](EvalWeights& w) { w.rookOnHalfOpenFile = DefaultEvalWeights.rookOnHalfOpenFile; },
         "4k3/8/p7/8/8/8/8/R3K3 w - -", T(110, 96), T()},
        {"rook facing a defended pawn",
         [](EvalWeights& w) { w.rookFacingDefendedPawn = DefaultEvalWeights.rookFacingDefendedPawn; },
         "4k3/1p6/p7/8/8/8/8/R3K3 w - -", T(30, 59), T()},
        {"rook behind its own pawn",
         [](EvalWeights& w) {
             w.rookOnOpenFile = DefaultEvalWeights.rookOnOpenFile;
             w.rookOnHalfOpenFile = DefaultEvalWeights.rookOnHalfOpenFile;
         },
         "4k3/8/8/8/8/8/P7/R3K3 w - -", T(), T()},
        {"rook on the seventh", [](EvalWeights& w) { w.rookOnSeventh = DefaultEvalWeights.rookOnSeventh; },
         "4k3/R7/8/8/8/8/8/4K3 w - -", T(61, 167), T()},
        {"rook trapped by its king", [](EvalWeights& w) { w.rookTrappedByKing = DefaultEvalWeights.rookTrappedByKing; },
         "4k3/8/8/8/8/8/8/5KR1 w - -", T(-300, -100), T()},
        {"castling rights", [](EvalWeights& w) {
             w.kingSideCastlingRight = DefaultEvalWeights.kingSideCastlingRight;
             w.queenSideCastlingRight = DefaultEvalWeights.queenSideCastlingRight;
         },
         "r3k2r/8/8/8/8/8/8/R3K2R w Kq -", T(90, 0), T(68, 0)},
        {"bishop before its king", [](EvalWeights& w) { w.bishopBeforeKing = DefaultEvalWeights.bishopBeforeKing; },
         "4k3/8/8/8/8/8/4B3/4K3 w - -", T(54, 0), T()},
        {"two more pieces", [](EvalWeights& w) { w.pieceCountSurplus = DefaultEvalWeights.pieceCountSurplus; },
         "4k3/8/8/8/8/8/8/1N2K1N1 w - -", T(620, 250), T()},
        {"one threat, then two",
         [](EvalWeights& w) { w.threat = DefaultEvalWeights.threat; },
         "4k3/8/8/3n1r2/4P3/8/8/4K3 w - -", T(456, 488), T()},
        {"an outpost no minor piece can contest",
         [](EvalWeights& w) {
             w.knightOutpost = DefaultEvalWeights.knightOutpost;
             w.uncontestedOutpost = DefaultEvalWeights.uncontestedOutpost;
         },
         "4k3/8/8/3N4/4P3/8/8/4K3 w - -", T(280, 202), T()},
        {"an outpost an enemy knight can contest",
         [](EvalWeights& w) {
             w.knightOutpost = DefaultEvalWeights.knightOutpost;
             w.uncontestedOutpost = DefaultEvalWeights.uncontestedOutpost;
         },
         "n3k3/8/8/3N4/4P3/8/8/4K3 w - -", T(70, 82), T()},
        {"pieces a pawn defends", [](EvalWeights& w) { w.pawnDefendedPiece = DefaultEvalWeights.pawnDefendedPiece; },
         "4k3/8/8/3N4/4P3/8/8/4K3 w - -", T(60, 60), T()},
        {"blocked pawns, and the wing pawn the other side earns",
         [](EvalWeights& w) {
             w.blockedPawn = DefaultEvalWeights.blockedPawn;
             w.blockedWingPawn = DefaultEvalWeights.blockedWingPawn;
         },
         "4k3/8/8/8/8/3n4/3P4/6K1 w - -", T(-36, -155), T(17, 4)},
        {"knight in the middle: mobility 8 squares plus 4 ahead",
         [](EvalWeights& w) { w.knightMobility = DefaultEvalWeights.knightMobility; }, "4k3/8/8/8/3N4/8/8/4K3 w - -",
         T(107, 82), T()},
        {"king-attack units from the king's square alone",
         [](EvalWeights& w) { w.kingDanger = DefaultEvalWeights.kingDanger; },
         // Black's king on e5 gives White 8 units, White's on e1 gives Black 3.
         "8/8/8/4k3/8/8/8/4K3 w - -", T(6 * 44, 0), T(6 * 6, 0)},
        {"king-attack units from storming pawns",
         [](EvalWeights& w) { w.kingDanger = DefaultEvalWeights.kingDanger; },
         // e6 and d6 (two each) and f4 (one) stand on the e8 king's files: 3 + 5 units.
         "4k3/8/3PP3/8/5P2/8/8/K7 w - -", T(6 * 44, 0), T(6 * 1, 0)},
    };
    for (const PieceCase& c : cases) {
        SCOPED_TRACE(c.what);
        only(c.weights);
        const PositionalTerms terms = positionalTerms<SoftwareBits>(fromFen(c.fen));
        EXPECT_EQ(terms.side[White], c.white) << c.fen;
        EXPECT_EQ(terms.side[Black], c.black) << c.fen;
        const PositionalTerms mirrored = positionalTerms<SoftwareBits>(fromFen(mirrorFen(c.fen)));
        EXPECT_EQ(mirrored.side[Black], c.white) << mirrorFen(c.fen);
        EXPECT_EQ(mirrored.side[White], c.black) << mirrorFen(c.fen);
    }
}

TEST_F(PieceTerms, PassedPawnPathTerms) {
    only([](EvalWeights& w) {
        w.passedPathContested = DefaultEvalWeights.passedPathContested;
        w.passedPathContestedCovered = DefaultEvalWeights.passedPathContestedCovered;
        w.passedPathFree = DefaultEvalWeights.passedPathFree;
        w.passedPathFreeCovered = DefaultEvalWeights.passedPathFreeCovered;
        w.passedPathNoOwnPiece = DefaultEvalWeights.passedPathNoOwnPiece;
    });
    // The pawn on e6 has m = 4, so each path term counts m(m - 1) = 12 times;
    // nothing of White's stands on e7 or e8.
    const TaperedScore free = T(12 * 10 + 12, 12 * 60 + 12 * 3);
    const TaperedScore contested = T(12 * 5 + 12, 12 * 24 + 12 * 3);
    const std::pair<const char*, TaperedScore> cases[] = {
        {"k7/8/4P3/8/8/8/K7/8 w - -", free},
        // A black knight attacks e7.
        {"k1n5/8/4P3/8/8/8/K7/8 w - -", contested},
        // A black rook behind the pawn covers the whole path through empty squares...
        {"k7/8/4P3/8/8/8/K7/4r3 w - -", contested},
        // ...but not through a white piece.
        {"k7/8/4P3/8/4N3/8/K7/4r3 w - -", free},
        // With two rooks behind, the farther one counts, and it is screened.
        {"k7/8/4P3/8/4r3/4N3/K7/4r3 w - -", free},
    };
    for (auto [fen, expected] : cases) {
        EXPECT_EQ(positionalTerms<SoftwareBits>(fromFen(fen)).side[White], expected) << fen;
        EXPECT_EQ(positionalTerms<SoftwareBits>(fromFen(mirrorFen(fen))).side[Black], expected) << mirrorFen(fen);
    }
}

TEST_F(PieceTerms, TheBlendWeighsOpenAndEndByThePhase) {
    only([](EvalWeights& w) { w.rook = T(960, 480); });
    // Black lacks a rook: phase 88, so White's extra rook term gives
    // (88 x 960 + 8 x 480) / 96 = 920 tenths.
    EXPECT_EQ(evalOf("rnbqkbn1/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQq -"), 92);
    EXPECT_EQ(evalOf("rnbqkbn1/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQq -"), -92);
}

}  // namespace
}  // namespace varnok
