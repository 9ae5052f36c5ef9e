// The search: mates with their scores and distances, the root's special
// cases, repetition, the table size rules, the clock, the poll hook and the
// exchange test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board.h"
#include "clock.h"
#include "hash_table.h"
#include "notation.h"
#include "search.h"
#include "see.h"
#include "settings.h"

namespace tovek {
namespace {

std::vector<std::string> lines;
void capture_line(std::string_view line) { lines.emplace_back(line); }

// Fresh settings, small table, output captured.
class SearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        resize_hash(4);
        settings = SearchSettings{};
        write_output = capture_line;
        poll_input = nullptr;
        lines.clear();
    }
    void TearDown() override {
        settings = SearchSettings{};
        poll_input = nullptr;
    }

    static std::string think_at_depth(const std::string& fen, int depth) {
        set_from_fen(fen);
        settings.depth_limit = std::uint8_t(depth);
        return move_to_text(think(), Notation::Coordinate);
    }
};

TEST_F(SearchTest, FindsMatesWithTheirDistance) {
    struct Case {
        const char* fen;
        const char* move;  // nullptr: more than one move mates as fast
        int plies;
        int uciMoves;
    };
    const Case cases[] = {
        {"6rk/6pp/8/6N1/8/8/8/6QK w - -", "g5f7", 1, 1},
        {"r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq -", "d5f6", 3, 2},
        {"r5rk/5p1p/5R2/4B3/8/8/7P/7K w - -", nullptr, 5, 3},
        {"k7/8/1K6/8/8/8/8/7R b - -", "a8b8", -2, -1},
    };
    settings.uci_mode = true;
    for (const Case& c : cases) {
        lines.clear();
        const std::string move = think_at_depth(c.fen, 10);
        if (c.move) {
            EXPECT_EQ(move, c.move) << c.fen;
        }
        ASSERT_FALSE(lines.empty());
        const std::string& last = lines.back();
        EXPECT_NE(last.find("score mate " + std::to_string(c.uciMoves) + " "), std::string::npos)
            << c.fen << ": " << last;
        // A mate ends the search once the iterations reach its length.
        EXPECT_LE(lines.size(), std::size_t(3 * (std::abs(c.plies) + 2))) << c.fen;
    }

    settings.uci_mode = false;
    lines.clear();
    think_at_depth("6rk/6pp/8/6N1/8/8/8/6QK w - -", 10);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().substr(0, 8), "1 32766 ");
    EXPECT_EQ(lines.back().substr(lines.back().size() - 5), " g5f7");
}

// Positions where a longer mate turns up first: through the check extensions
// of a shallow iteration, or by a move ordered before the shorter mate. The
// shortest mates and every move that starts one are the oracle engine's.
TEST_F(SearchTest, ReportsTheShortestMate) {
    struct Case {
        const char* fen;
        int moves;                // the shortest mate, in moves
        const char* firstMoves;   // every move that starts a mate that short
    };
    const Case cases[] = {
        {"7Q/8/6k1/4P1N1/5K2/8/7P/8 w - -", 1, "h8h7"},
        {"8/8/8/5K2/8/3Q4/4R3/2k5 w - -", 1, "d3c2"},
        {"8/8/8/8/5r2/8/1K1k4/8 b - -", 4, "f4f3"},
        {"8/1Q2K3/8/8/k7/8/8/8 w - -", 4, "b7b2"},
        {"8/5Q2/K7/8/8/2R5/8/6k1 w - -", 2, "c3c2 f7a2"},
        {"8/8/8/1k6/4KQ2/2r5/3Q4/8 w - -", 3, "d2c3"},
        {"8/8/3k4/8/8/1QK5/2R5/8 w - -", 4, "b3b6 b3f7 c2d2 c3d4"},
    };
    settings.uci_mode = true;
    for (const Case& c : cases) {
        lines.clear();
        const std::string move = think_at_depth(c.fen, 30);
        EXPECT_NE((std::string(" ") + c.firstMoves + " ").find(" " + move + " "), std::string::npos)
            << c.fen << ": " << move;
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find("score mate " + std::to_string(c.moves) + " "), std::string::npos)
            << c.fen << ": " << lines.back();
    }
}

TEST_F(SearchTest, RepetitionOfAGamePositionBeforeTheRootScoresZero) {
    // Black, a queen down, can only hope to repeat: 1...Nc6 2.Kh1 Nb8 3.Kg1,
    // and now ...Nc6 again brings back the position after the first ...Nc6.
    set_from_fen("1n4k1/8/8/8/8/8/8/Q5K1 b - -");
    for (const char* text : {"b8c6", "g1h1", "c6b8", "h1g1"}) ASSERT_TRUE(make_move(parse_move(text)));
    settings.depth_limit = 6;
    const MoveCode best = think();
    EXPECT_EQ(move_to_text(best, Notation::Coordinate), "b8c6");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().substr(0, 4), "6 0 ") << lines.back();

    // Without the history the knight move is just a move a queen down.
    set_from_fen("1n4k1/8/8/8/8/8/8/Q5K1 b - -");
    lines.clear();
    think();
    ASSERT_FALSE(lines.empty());
    EXPECT_LT(std::stoi(lines.back().substr(2)), -500) << lines.back();
}

TEST_F(SearchTest, NoLegalMoveGivesNoMove) {
    for (const char* fen : {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq -",
                            "7k/5Q2/6K1/8/8/8/8/8 b - -"}) {
        for (int depth : {5, 99}) {
            set_from_fen(fen);
            settings.depth_limit = std::uint8_t(depth);
            EXPECT_EQ(think(), NoMove) << fen;
        }
    }
    EXPECT_TRUE(lines.empty());
}

TEST_F(SearchTest, OnlyMoveUnderAClockIsPlayedAtOnce) {
    // Black's king on a8, checked by the rook on a1, with b7 covered by the
    // white king: Kb8 is the one legal move.
    const char* fen = "k7/8/2K5/8/8/8/8/R7 b - -";
    set_from_fen(fen);
    settings.depth_limit = 99;
    settings.own_time = 60000;
    EXPECT_EQ(move_to_text(think(), Notation::Coordinate), "a8b8");
    EXPECT_TRUE(lines.empty());
    // With a depth limit below 99 the clock is off and the move is searched.
    EXPECT_EQ(think_at_depth(fen, 3), "a8b8");
    EXPECT_FALSE(lines.empty());
}

TEST_F(SearchTest, DepthLimitZeroAnswersTheFirstOrderedMove) {
    // The capture of the queen orders first (most valuable victim).
    EXPECT_EQ(think_at_depth("4k3/8/8/3q4/4P3/8/8/4K3 w - -", 0), "e4d5");
    EXPECT_TRUE(lines.empty());
}

TEST_F(SearchTest, ThinkingLinesFollowThePostSwitchAndMode) {
    settings.post = false;
    think_at_depth(StartFen, 3);
    EXPECT_TRUE(lines.empty());
    settings.post = true;
    settings.uci_mode = true;
    think_at_depth(StartFen, 3);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "info depth 1");
    EXPECT_EQ(lines.back().rfind("info depth 3 score cp ", 0), 0u) << lines.back();
    EXPECT_NE(lines.back().find(" nodes "), std::string::npos);
    EXPECT_NE(lines.back().find(" pv "), std::string::npos);
}

TEST_F(SearchTest, PollHookCanStopASearchWithoutClock) {
    static int polls;
    polls = 0;
    poll_input = [] {
        ++polls;
        search_stopped = true;
        return true;
    };
    set_from_fen(StartFen);
    settings.depth_limit = 99;  // clock on, but no time given: no limit
    const MoveCode m = think();
    EXPECT_NE(m, NoMove);
    EXPECT_EQ(polls, 1);
    EXPECT_GE(node_count, 1000000u) << "the first checkpoint comes at a million nodes";
    EXPECT_TRUE(make_move(m));
}

TEST_F(SearchTest, HardLimitEndsTheSearch) {
    set_from_fen(StartFen);
    settings.depth_limit = 99;
    settings.fixed_time = 300;
    const std::uint64_t start = tick_ms();
    const MoveCode m = think();
    EXPECT_TRUE(make_move(m));
    EXPECT_TRUE(search_stopped || tick_ms() - start < 300);
    // Generous: only a search that ignored its limit comes near this.
    EXPECT_LT(tick_ms() - start, 20000u);
}

TEST(HashTable, SizeRules) {
    EXPECT_EQ(hash_entry_count(128), 1u << 23);
    EXPECT_EQ(hash_entry_count(100), 1u << 22);
    EXPECT_EQ(hash_entry_count(1), 65536u);
    EXPECT_EQ(hash_entry_count(1024), 1u << 26);
    EXPECT_EQ(hash_entry_count(2048), 1u << 26);
    EXPECT_EQ(hash_entry_count(65535), 1u << 26);
    resize_hash(1);
    EXPECT_EQ(hash_size(), 65536u);
}

TEST(HashTable, MateScoresAreStoredRelativeToTheNode) {
    resize_hash(1);
    const Key key = 0x123456789ABCDEF0ull;
    hash_store(key, make_move_code(52, 36), Infinity - 7, ExactBound, 4, 3);
    const HashEntry& e = hash_slot(key);
    EXPECT_EQ(e.key, key);
    EXPECT_EQ(e.score, Infinity - 4);
    EXPECT_EQ(score_from_hash(e.score, 5), Infinity - 9);
    EXPECT_EQ(score_from_hash(score_to_hash(-Infinity + 6, 6), 2), -Infinity + 2);
    EXPECT_EQ(score_from_hash(score_to_hash(150, 6), 2), 150);
}

TEST(Clock, BudgetsFromTheClockInputs) {
    struct Case {
        std::uint32_t time, increment, movesToGo, fixed;
        bool analyse;
        std::uint32_t target, hard;
    };
    const Case cases[] = {
        {60000, 0, 0, 5000, false, 5000, 5000},           // fixed time per move
        {60000, 0, 40, 0, false, 2680, 29680},            // 60000/20 - 320; (60000-640)/2
        {60000, 0, 1, 0, false, 59984, 59968},            // last move of the period: no halving
        {60000, 1000, 0, 0, false, 3885, 29850},          // sudden death: 59700/20 + 900
        {200, 0, 0, 0, false, 1, 1},                      // under the 300 ms reserve
        {100, 0, 40, 0, false, 1, 1},                     // less than the margin of 640
        {0, 0, 0, 0, false, 0, 0},                        // no clock
        {60000, 0, 0, 5000, true, 0, 0},                  // analysis
    };
    for (const Case& c : cases) {
        settings = SearchSettings{};
        settings.own_time = c.time;
        settings.own_increment = c.increment;
        settings.moves_to_go = c.movesToGo;
        settings.fixed_time = c.fixed;
        settings.analyse_mode = c.analyse;
        start_clock();
        EXPECT_EQ(search_clock.target_ms, c.target) << c.time << " " << c.movesToGo;
        EXPECT_EQ(search_clock.hard_ms, c.hard) << c.time << " " << c.movesToGo;
    }
    settings = SearchSettings{};
}

TEST(ExchangeTest, SignOfCaptures) {
    struct Case {
        const char* fen;
        const char* move;
        bool ok;
    };
    const Case cases[] = {
        {"4k3/8/3n4/4P3/8/8/8/4K3 w - -", "e5d6", true},        // pawn takes knight
        {"4k3/2p5/3p4/8/8/3Q4/8/4K3 w - -", "d3d6", false},     // queen takes a defended pawn
        {"4k3/8/3p4/8/8/3Q4/8/4K3 w - -", "d3d6", true},        // undefended
        {"3qk3/8/3n4/8/8/3R4/8/4K3 w - -", "d3d6", false},      // rook for knight, no support
        {"3qk3/8/3n4/8/8/3R4/8/3RK3 w - -", "d3d6", true},      // the second rook retakes the queen
        {"4k3/8/4p3/3n4/8/8/B7/4K3 w - -", "a2d5", true},       // bishop for knight
        {"4k3/8/8/3r4/8/8/8/3RK3 w - -", "d1d5", true},         // rook for rook
        {"4k3/4r3/8/3r4/8/8/8/3RK3 w - -", "d1d5", true},       // rook for rook, the other hangs
    };
    for (const Case& c : cases) {
        set_from_fen(c.fen);
        const MoveCode m = parse_move(c.move);
        ASSERT_NE(m, NoMove) << c.fen;
        EXPECT_EQ(see_ok(m), c.ok) << c.fen << " " << c.move;
    }
}

}  // namespace
}  // namespace tovek
