/*
 * Checks EngineProcess with /bin/cat and short /bin/sh scripts as children, covering echo, read
 * timeouts, exit status, death by signal, standard error and drain, and then checks that the perft
 * data files parse.
 */
#include "engine_process.h"
#include "perft_suite.h"

#include <gtest/gtest.h>

using namespace protocol;

namespace {

// Runs the script under /bin/sh -c, so a single string can mix output, sleeps and exits.
EngineProcess shell(const std::string& script) { return EngineProcess("/bin/sh", {"-c", script}); }

}  // namespace

TEST(EngineProcess, EchoesLinesAndEndsWhenInputCloses) {
    EngineProcess cat("/bin/cat");
    ASSERT_TRUE(cat.send("uci"));
    ASSERT_TRUE(cat.send("isready"));
    EXPECT_EQ(cat.readLine(), "uci");
    EXPECT_EQ(cat.waitForLine("isready"), "isready");
    cat.closeInput();
    EXPECT_EQ(cat.readLine(1s), std::nullopt);
    EXPECT_EQ(cat.waitExit(), 0);
}

TEST(EngineProcess, ReadTimesOutInsteadOfHanging) {
    auto silent = shell("sleep 5");
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(silent.readLine(300ms), std::nullopt);
    // The 3s bound only shows that the 300ms read returned long before the 5s sleep ended.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    EXPECT_FALSE(silent.waitExit(100ms).has_value());
}

TEST(EngineProcess, ReportsExitStatusStderrAndUnterminatedLastLine) {
    auto failing = shell("echo first; printf 'no end'; echo 'Error here!' >&2; exit 1");
    std::vector<std::string> seen;
    EXPECT_EQ(failing.waitForPrefix("no", DefaultTimeout, &seen), "no end");
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "no end"}));
    EXPECT_EQ(failing.waitExit(), 1);
    EXPECT_EQ(failing.errorOutput(), "Error here!\n");
}

TEST(EngineProcess, ReportsDeathBySignal) {
    // $$ is the shell's own pid, so the shell dies by signal 9 and reports 137.
    auto killed = shell("kill -9 $$");
    EXPECT_EQ(killed.waitExit(), 128 + 9);
}

TEST(EngineProcess, DrainStopsAtFirstPause) {
    // The 2s sleep outlasts the 500ms quiet, so "late" is never read.
    auto chatty = shell("echo a; echo b; sleep 2; echo late");
    EXPECT_EQ(chatty.drain(500ms), (std::vector<std::string>{"a", "b"}));
}

TEST(PerftSuite, ShippedFilesParse) {
    auto normal = loadPerftSuite(testDataDir() + "/perft-published.epd");
    ASSERT_FALSE(normal.empty());
    EXPECT_EQ(normal[0].fen, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    // Entry 2 holds depth 3 with a count of 8902.
    EXPECT_EQ(normal[0].counts.at(2), (std::pair<int, std::uint64_t>{3, 8902}));
    auto chess960 = loadPerftSuite(testDataDir() + "/perft960-published.epd");
    ASSERT_FALSE(chess960.empty());
    EXPECT_EQ(chess960[0].counts.at(0).second, 21u);
}
