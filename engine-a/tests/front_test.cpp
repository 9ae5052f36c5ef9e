/*
 * Exercises the command front end: splitting an input line into tokens, reading a go command's
 * limits from those tokens, and replaying a FEN plus a move list into a game history. The
 * tokenizer's output type is the same token list that parseGo and GameHistory::setUp take. All
 * GameHistory tests share one static history, so each of them calls setUp first and relies on it
 * to replace whatever the test before left behind.
 */
#include <gtest/gtest.h>

#include "front/game_history.h"
#include "front/go_command.h"
#include "front/tokenizer.h"

namespace varnok {
namespace {

using Tokens = std::vector<std::string_view>;

TEST(Tokenizer, SplitsAtBlanksTabsAndLineEnds) {
    // A carriage return splits tokens just as blanks, tabs and newlines do, and runs of separators
    // at either end give no empty token.
    EXPECT_EQ(tokenize("  position\tstartpos \r moves  e2e4\n"), (Tokens{"position", "startpos", "moves", "e2e4"}));
    EXPECT_TRUE(tokenize(" \t ").empty());
}

TEST(GoCommand, ReadsLimitsAndStopsAtAnUnknownWord) {
    const Tokens clock{"wtime", "60000", "btime", "50000", "winc", "1000", "binc", "900", "movestogo", "12"};
    const GoRequest a = parseGo(clock);
    EXPECT_EQ(a.whiteTime, 60000u);
    EXPECT_EQ(a.blackTime, 50000u);
    EXPECT_EQ(a.whiteIncrement, 1000u);
    EXPECT_EQ(a.blackIncrement, 900u);
    EXPECT_EQ(a.movesToGo, 12u);
    EXPECT_EQ(a.nodeLimit, NoNodeLimit);

    // The searchmoves list ends at the next known word, here wtime. Each move is written with a
    // trailing blank, which gives "e2e4 d2d4 ".
    const GoRequest b = parseGo(Tokens{"searchmoves", "e2e4", "d2d4", "wtime", "1000", "nodes", "5000"});
    EXPECT_EQ(b.searchMoves, "e2e4 d2d4 ");
    EXPECT_EQ(b.whiteTime, 1000u);
    EXPECT_EQ(b.nodeLimit, 5000u);

    // An unknown first word ends parsing, so the wtime after it is never read.
    const GoRequest c = parseGo(Tokens{"xyz", "wtime", "1000"});
    EXPECT_EQ(c.whiteTime, 0u);

    // infinite and ponder take no value, so the parser reads the next word as a keyword.
    const GoRequest d = parseGo(Tokens{"infinite", "depth", "5", "ponder", "movetime", "abc"});
    EXPECT_TRUE(d.infinite);
    EXPECT_TRUE(d.ponder);
    EXPECT_EQ(d.depth, 5u);
    EXPECT_EQ(d.moveTime, 0u);  // numbers that do not parse read as 0
}

TEST(GoCommand, PerftOnlyAsTheFirstWord) {
    // A depth is kept only when perft is the first word and its number is positive; a missing or
    // negative depth leaves 0.
    EXPECT_EQ(parseGo(Tokens{"perft", "4"}).perftDepth, 4);
    EXPECT_EQ(parseGo(Tokens{"perft"}).perftDepth, 0);
    EXPECT_EQ(parseGo(Tokens{"perft", "-3"}).perftDepth, 0);
    EXPECT_EQ(parseGo(Tokens{"depth", "3", "perft", "4"}).perftDepth, 0);
}

class GameHistoryTest : public testing::Test {
protected:
    static inline GameHistory history;  // too large for the stack
};

TEST_F(GameHistoryTest, PlaysMovesWithoutRegardToCase) {
    const Tokens moves{"e2e4", "E7E5", "g1f3"};
    // E7E5 matches in upper case; current counts the moves played, with positions[0] holding the
    // start.
    ASSERT_TRUE(history.setUp(StartFen, moves));
    EXPECT_EQ(history.current, 3);
    EXPECT_EQ(writeFen(history.currentPosition()), "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq -");
    EXPECT_EQ(history.currentPosition().previous, &history.positions[2]);
}

TEST_F(GameHistoryTest, StopsAtTheFirstMoveThatMatchesNothing) {
    // Black cannot play e2e4, so the replay stops after one move, and setUp still reports success.
    const Tokens moves{"e2e4", "e2e4", "e7e5"};
    ASSERT_TRUE(history.setUp(StartFen, moves));
    EXPECT_EQ(history.current, 1);
}

TEST_F(GameHistoryTest, SetsInCheckWithTheFullTest) {
    // d8h4 is mate, and inCheck is set on the final position.
    const Tokens moves{"f2f3", "e7e5", "g2g4", "d8h4"};
    ASSERT_TRUE(history.setUp(StartFen, moves));
    EXPECT_EQ(history.current, 4);
    EXPECT_EQ(history.currentPosition().inCheck, 1);
}

TEST_F(GameHistoryTest, KeepsWithinItsCapacity) {
    // Knights shuffling back and forth: far more moves than the history holds.
    std::vector<std::string_view> moves;
    const char* cycle[4] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    // With 3000 moves, far more than the history holds, setUp still succeeds and stops at the last
    // slot.
    for (int i = 0; i < 3000; ++i) moves.push_back(cycle[i % 4]);
    ASSERT_TRUE(history.setUp(StartFen, moves));
    EXPECT_EQ(history.current, GameHistorySize - 1);
}

TEST_F(GameHistoryTest, ReportsABadSideToMove) {
    // The side-to-move field x is neither w nor b.
    EXPECT_FALSE(history.setUp("8/8/8/8/8/8/8/K6k x - -", {}));
}

}  // namespace
}  // namespace varnok
