// Searches through the driver, silenced as in the bench, on positions with
// known outcomes.
#include <gtest/gtest.h>

#include "board_helpers.h"
#include "front/game_history.h"
#include "search/driver.h"
#include "search/report.h"
#include "search/search_state.h"
#include "search/time_control.h"
#include "search/transposition.h"

namespace varnok {
namespace {

using test::fromFen;

// Runs searches through the driver on positions with known outcomes: mates and their distances,
// positions without a legal move, restricted root moves, the fifty-move rule, repetition draws and
// the node limit. The fixture allocates the transposition table, turns on bench mode and resets
// the global search limits before each test, then clears bench mode and frees the table after it.
// Each search uses no time limit and default options, so only its depth or the node limit ends it.
class Search : public testing::Test {
protected:
    void SetUp() override {
        ttAllocate(16);
        benchMode = true;
        // Resetting the global limits here drops a draw score or node limit that an earlier test
        // set.
        searchLimits = SearchLimits{};
    }
    void TearDown() override {
        benchMode = false;
        ttFree();
    }
    static SearchResult search(const Position& pos, int depth, std::string_view searchMoves = "") {
        return searchDriver(pos, NoTimeLimit, depth, searchMoves, SearchOptions{});
    }
    // Shared by all tests of the fixture; each setUp call replaces the game it holds.
    static inline GameHistory history;  // too large for the stack
};

TEST_F(Search, FindsMatesWithTheirDistance) {
    struct Case {
        const char* fen;
        const char* move;
        const char* score;
    };
    const Case cases[] = {
        {"6k1/5ppp/8/8/8/8/5PPP/R5K1 w - -", "a1a8", "mate 1"},
        {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq -", "h5f7", "mate 1"},
        {"r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq -", "d5f6", "mate 2"},
        {"6k1/pp4p1/2p5/2bp4/8/P5Pb/1P3rrP/2BRRN1K b - -", "g2g1", "mate 2"},
        {"r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq -", "f8c5", "mate 3"},
        // The side to move is mated: its only move, and the distance negative.
        {"k7/8/1K6/8/8/8/8/7R b - -", "a8b8", "mate -1"},
    };
    for (const Case& c : cases) {
        const SearchResult r = search(fromFen(c.fen), 8);
        EXPECT_EQ(r.bestMove, c.move) << c.fen;
        EXPECT_EQ(scoreText(r.score), c.score) << c.fen;
    }
}

TEST(ScoreText, CentipawnsAndMovesToMate) {
    EXPECT_EQ(scoreText(-35), "cp -35");
    EXPECT_EQ(scoreText(Mate - 1), "mate 1");
    // A win in n plies prints as (n + 1) / 2 moves: Mate - 3 is three plies, so mate 2.
    EXPECT_EQ(scoreText(Mate - 3), "mate 2");
    EXPECT_EQ(scoreText(Mate - 5), "mate 3");
    EXPECT_EQ(scoreText(-Mate), "mate -1");
    EXPECT_EQ(scoreText(2 - Mate), "mate -1");
    // A loss in n plies prints as at least one move: -Mate (zero plies) and 2 - Mate both give
    // mate -1.
    EXPECT_EQ(scoreText(4 - Mate), "mate -2");
}

TEST_F(Search, NoLegalMoveAnswersTheNullMove) {
    // Stalemate and checkmate.
    for (const char* fen : {"k7/8/1Q6/8/8/8/8/4K3 b - -", "k7/8/8/8/8/8/R7/1R2K3 b - -", "6k1/5ppp/8/8/8/8/r4PPP/r5K1 w - -"}) {
        const SearchResult r = search(fromFen(fen), 5);
        EXPECT_EQ(r.bestMove, "0000") << fen;
        EXPECT_EQ(r.ponderMove, "") << fen;
    }
}

TEST_F(Search, OnlyTheSearchMovesAreConsidered) {
    const Position pos = fromFen(std::string(StartFen));
    EXPECT_EQ(search(pos, 4, "h2h3 ").bestMove, "h2h3");
    // Matching is by substring: "xg1h3x" admits g1h3.
    EXPECT_EQ(search(pos, 4, "xg1h3x ").bestMove, "g1h3");
    // e2e5 is not a legal move, so no root move is left and the null move comes back.
    EXPECT_EQ(search(pos, 4, "e2e5 ").bestMove, "0000");
}

TEST_F(Search, FiftyMoveRuleOutweighsAMateAtTheNextMove) {
    Position pos = fromFen("6k1/5ppp/8/8/8/8/5PPP/R5K1 w - -");
    // At 99 half-moves the fifty-move limit falls on the mating move, so the test expects no score
    // above the mate bound.
    pos.halfmoveClock = 99;
    const SearchResult r = search(pos, 6);
    EXPECT_FALSE(r.score > MateBound) << r.score;
}

TEST_F(Search, RepeatingTheGameScoresTheDrawValue) {
    const std::vector<std::string_view> moves{"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6"};
    ASSERT_TRUE(history.setUp(StartFen, moves));
    // Knight back to g1 repeats the position after the third move.
    searchLimits.drawScore = -7;
    // Integer arithmetic gives 96 * -7 / 48 = -672 / 48 = -14, twice the draw score.
    EXPECT_EQ(search(history.currentPosition(), 3, "f3g1 ").score, 96 * -7 / 48);
    searchLimits.drawScore = 0;
    EXPECT_EQ(search(history.currentPosition(), 3, "f3g1 ").score, 0);
}

TEST_F(Search, StopsAtTheNodeLimit) {
    searchLimits.nodeLimit = 5000;
    const SearchResult r = search(fromFen(std::string(StartFen)), NoDepthLimit);
    EXPECT_NE(r.bestMove, "0000");
    // The test allows the count to pass the limit by up to 64 nodes before the search stops.
    EXPECT_LE(totalNodes(), 5000u + 64u);
}

}  // namespace
}  // namespace varnok
