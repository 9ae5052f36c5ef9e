// What tovek does with input that reaches it while it works, in every mode:
// a GUI's interrupt signal, over-long lines, and the commands that long jobs
// (a deep perft, the benchmark, the self-test) must answer.
#include <csignal>
#include <thread>

#include "tovek_process.h"

namespace tovek::testing {
namespace {

constexpr auto PerftLine = "[a-h][1-8][a-h][1-8][qrbn]?: \\d+";

// xboard sends SIGINT before the command that needs the engine's attention.
void interrupt(EngineProcess& engine) { ASSERT_EQ(::kill(engine.pid(), SIGINT), 0); }

Lines lines_until_exit(EngineProcess& engine) {
    Lines rest;
    while (auto line = engine.readLine(SearchTimeout)) rest.push_back(*line);
    return rest;
}

std::size_t count_matching(const Lines& lines, const char* pattern) {
    return std::size_t(std::count_if(lines.begin(), lines.end(),
                                     [&](const std::string& l) { return matches(l, pattern); }));
}

TEST(Interrupt, UciIdleAndSearching) {
    Tovek engine;
    engine.exchange("uci", "uciok");
    interrupt(engine);
    EXPECT_EQ(engine.exchange("isready", "readyok"), Lines{"readyok"});

    engine.send("go infinite");
    ASSERT_TRUE(engine.waitForPrefix("info depth 3", SearchTimeout));
    interrupt(engine);
    interrupt(engine);
    engine.send("stop");
    EXPECT_TRUE(engine.waitForPrefix("bestmove ", SearchTimeout));
    engine.exchange("isready", "readyok", SearchTimeout);
    engine.send("quit");
    engine.expect_clean_exit();
}

TEST(Interrupt, XboardIdleThinkingAndAnalysing) {
    Tovek engine;
    engine.send("xboard");
    engine.send("new");
    engine.send("force");
    interrupt(engine);
    EXPECT_EQ(engine.exchange("ping 1", "pong 1"), Lines{"pong 1"});

    // No clock: the engine thinks until "?" makes it move.
    engine.send("go");
    ASSERT_TRUE(engine.waitForPrefix("4 ", SearchTimeout));
    interrupt(engine);
    engine.send("?");
    EXPECT_TRUE(engine.waitForPrefix("move ", SearchTimeout));

    engine.send("force");
    engine.send("analyze");
    ASSERT_TRUE(engine.waitForPrefix("4 ", SearchTimeout));
    interrupt(engine);
    engine.send("exit");
    engine.exchange("ping 2", "pong 2", SearchTimeout);
    engine.send("quit");
    engine.expect_clean_exit();
}

// "quit" ends the stand-alone jobs long before their end; a process killed
// by the signal would report 130.
TEST(Interrupt, BenchmarkAndSelfTestKeepRunningUntilQuit) {
    Tovek benchmark;
    benchmark.send("test");
    ASSERT_TRUE(benchmark.waitFor([](const std::string& l) { return matches(l, XboardThinking); }, SearchTimeout));
    interrupt(benchmark);
    ASSERT_TRUE(benchmark.waitFor([](const std::string& l) { return matches(l, XboardThinking); }, SearchTimeout))
        << "still searching after the interrupt";
    benchmark.send("quit");
    EXPECT_EQ(benchmark.waitExit(SearchTimeout), 0);
    EXPECT_LT(count_matching(lines_until_exit(benchmark), "\\d+ ---"), 9u) << "quit ended the ten searches";

    Tovek selfTest;
    selfTest.send("perft");
    ASSERT_TRUE(selfTest.waitForLine("178633661"));
    interrupt(selfTest);
    selfTest.send("quit");
    EXPECT_EQ(selfTest.waitExit(SearchTimeout), 0);
    EXPECT_LT(count_matching(lines_until_exit(selfTest), "depth = \\d+, .*"), 8u) << "quit ended the counts";
}

class GoPerft : public ::testing::Test {
protected:
    void SetUp() override {
        engine.exchange("uci", "uciok");
        // Trillions of leaves: no root move's count can finish during a test.
        engine.send("go perft 9");
    }
    Tovek engine;
};

TEST_F(GoPerft, AnswersIsreadyAndStopEndsItWithoutATotal) {
    engine.send("isready");
    EXPECT_EQ(engine.readLine(SearchTimeout), "readyok");
    engine.send("stop");
    const Lines afterStop = engine.exchange("isready", "readyok", SearchTimeout);
    EXPECT_EQ(afterStop, Lines{"readyok"}) << "no count of an unfinished move and no total";
    // The engine goes on as before.
    engine.send("position startpos moves e2e4");
    const Lines counts = engine.exchange("go perft 2", "Nodes searched: 600", SearchTimeout);
    EXPECT_EQ(count_matching(counts, PerftLine), 20u);
}

TEST_F(GoPerft, QuitEndsIt) {
    engine.send("quit");
    engine.expect_clean_exit();
}

TEST(GoPerftAtEndOfInput, TheCountFinishesThenTheProgramEnds) {
    Tovek engine;
    engine.send("uci");
    engine.send("go perft 5");
    engine.closeInput();
    const Lines rest = lines_until_exit(engine);
    EXPECT_EQ(count_matching(rest, PerftLine), 20u);
    EXPECT_EQ(rest.back(), "Nodes searched: 4865609");
    engine.expect_clean_exit();
}

// A line far longer than any buffer: the part that fits is handled as a
// line (an unknown UCI command, an xboard move that is no move), the rest is
// dropped, and the commands after it are all answered.
std::string over_long_line(std::size_t length) { return std::string(length, 'x'); }

TEST(OverLongLines, UciIdleAndSearching) {
    Tovek engine;
    engine.exchange("uci", "uciok");
    // Between searches, arriving in pieces.
    for (int piece = 0; piece < 4; ++piece) {
        engine.sendRaw(over_long_line(25000));
        std::this_thread::sleep_for(50ms);
    }
    engine.send("");
    EXPECT_EQ(engine.exchange("isready", "readyok"), Lines{"readyok"});

    // During a search, which reads its input only now and then.
    engine.send("go infinite");
    ASSERT_TRUE(engine.waitForPrefix("info depth 2", SearchTimeout));
    engine.send(over_long_line(100000));
    engine.send("isready");
    engine.send(over_long_line(1 << 22));
    engine.send("stop");
    EXPECT_TRUE(engine.waitForLine("readyok", SearchTimeout));
    EXPECT_TRUE(engine.waitForPrefix("bestmove ", SearchTimeout));
    EXPECT_EQ(engine.exchange("isready", "readyok", SearchTimeout), Lines{"readyok"});
    engine.send("quit");
    engine.expect_clean_exit();
}

TEST(OverLongLines, XboardIdleAndAnalysing) {
    Tovek engine;
    engine.send("xboard");
    engine.send(over_long_line(100000));
    const std::string illegal = "Illegal move: " + std::string(511, 'x');
    EXPECT_EQ(engine.exchange("ping 1", "pong 1"), (Lines{illegal, "pong 1"}));

    engine.send("post");
    engine.send("analyze");
    ASSERT_TRUE(engine.waitForPrefix("4 ", SearchTimeout));
    engine.send(over_long_line(100000));
    engine.send("ping 2");
    Lines seen;
    ASSERT_TRUE(engine.waitForLine("pong 2", SearchTimeout, &seen));
    // The analysis stopped for the line and ran it as a move.
    EXPECT_NE(std::find(seen.begin(), seen.end(), "Illegal move: " + std::string(127, 'x')), seen.end());
    engine.send("exit");
    engine.exchange("ping 3", "pong 3", SearchTimeout);
    EXPECT_EQ(engine.exchange("ping 4", "pong 4", SearchTimeout), Lines{"pong 4"}) << "the analysis has ended";
    engine.send("quit");
    engine.expect_clean_exit();
}

}  // namespace
}  // namespace tovek::testing
