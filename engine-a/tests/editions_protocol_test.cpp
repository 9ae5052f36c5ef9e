// What sets the three editions apart, met through the built programs as a
// GUI or a user meets them: their option replies, their answers to
// "setoption", the book's silence, and the early edition's command line,
// benchmark and log.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "book_bytes.h"
#include "engine_process.h"
#include "protocol_lines.h"

namespace {

using namespace std::chrono_literals;
using namespace varnok::test;
using protocol::EngineProcess;

// Generous bounds so that slow or unoptimised builds still reach "readyok" and "bestmove".
constexpr auto StartTimeout = 60s;
constexpr auto SearchTimeout = 90s;

// Paths to the three built programs come from compile-time definitions; the reply and book tests
// compare these pointers directly.
const char* const Varnok3 = VARNOK3_PATH;
const char* const Varnok2 = VARNOK2_PATH;
const char* const Varnok1 = VARNOK1_PATH;

// The process id in the name keeps concurrent test runs from sharing the same folder.
const std::string ScratchFolder = testing::TempDir() + "varnok_editions_" + std::to_string(::getpid());

// Creates the folder on each call, which does nothing if it already exists, so any test may be the
// first to use it.
std::string scratchFolder() {
    std::filesystem::create_directories(ScratchFolder);
    return ScratchFolder;
}

struct RemoveScratchFolder : testing::Environment {
    void TearDown() override { std::filesystem::remove_all(ScratchFolder); }
};
// Registered while statics are being initialised; gtest owns the environment and runs its TearDown
// once, after all tests.
testing::Environment* const removeScratchFolder = testing::AddGlobalTestEnvironment(new RemoveScratchFolder);

void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Reads the file line by line without newlines, and gives an empty list if the file cannot be
// opened.
Lines fileLines(const std::string& path) {
    std::ifstream in(path);
    Lines lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Sends "isready" and returns the lines before "readyok".
Lines untilReady(EngineProcess& engine) {
    engine.send("isready");
    Lines seen;
    EXPECT_TRUE(engine.waitForLine("readyok", StartTimeout, &seen)) << "no readyok";
    // The collected lines end with the "readyok" that matched, which is dropped here.
    if (!seen.empty()) seen.pop_back();
    return seen;
}

// The returned lines include the "bestmove" line itself, so callers read it with back().
Lines untilBestmove(EngineProcess& engine) {
    Lines seen;
    EXPECT_TRUE(engine.waitForPrefix("bestmove", SearchTimeout, &seen)) << "no bestmove";
    return seen;
}

// ---------------------------------------------------------------------------
// Replies: each row starts a program, skips its banner, sends the commands
// and expects exactly these lines before the "readyok" that follows them.

struct ReplyCase {
    const char* name;
    const char* program;
    Lines commands;
    // Compared with EXPECT_EQ, so an empty list asserts that the commands printed nothing before
    // "readyok".
    Lines expected;
};

// Lets gtest print a failing parameter by its name instead of a raw byte dump.
std::ostream& operator<<(std::ostream& out, const ReplyCase& c) { return out << c.name; }

// The full "uci" reply in the order sent, including the trailing space after the id name.
const Lines EarlyUciReply = {
    "id name Varnok 1.7 32-bit ",
    "id author the Varnok team",
    "option name Ponder type check default true",
    "option name Hash type spin default 0 min 0 max 4096",
    "option name OwnBook type check default true",
    "option name MultiPV type spin default 1 min 1 max 99",
    "option name Book File type string default varnok.bin",
    "option name Clear Hash type button",
    "option name UCI_AnalyseMode type check default false",
    "option name Use Lmr type check default true",
    "option name Null Move pruning type check default true",
    "option name Deterministic type check default false",
    "option name Special Node Level type check default false",
    "option name Best Book Line type check default true",
    "option name cppn type spin default 11 min 0 max 16",
    "option name fut type spin default 7 min 0 max 10",
    "option name Drawscore type spin default -7 min -200 max 200",
    "option name move overhead milliseconds type spin default 5 min 0 max 50000",
    "option name time usage aggressiveness type spin default 0 min -9 max 9",
    "uciok",
};

const Lines MiddleUciReply = {
    "id name Varnok 2.4 32-bit ",
    "id author the Varnok team",
    "option name Ponder type check default true",
    "option name Hash type spin default 128 min 1 max 16384",
    "option name OwnBook type check default true",
    "option name MultiPV type spin default 1 min 1 max 99",
    "option name Book File type string default varnok.bin",
    "option name Log File type string default <empty>",
    "option name Clear Hash type button",
    "option name UCI_AnalyseMode type check default false",
    "option name Use Lmr type check default true",
    "option name Null Move pruning type check default true",
    "option name Best Book Line type check default true",
    "option name Minimal Reporting type check default false",
    "option name Threads type spin default 1 min 1 max 64",
    "option name move overhead milliseconds type spin default 10 min 0 max 50000",
    "option name Drawscore type spin default -7 min -200 max 200",
    "option name time usage aggressiveness type spin default 0 min -9 max 9",
    "uciok",
};

// Each name becomes a test name, so names must stay unique and made of letters, digits and
// underscores.
const ReplyCase ReplyCases[] = {
    {"EarlyUci", Varnok1, {"uci"}, EarlyUciReply},
    {"MiddleUci", Varnok2, {"uci"}, MiddleUciReply},
    {"MiddleHasNoTableMemory", Varnok2, {"setoption name table memory value 32"},
     {"info string table memory not recognized"}},
    {"CurrentHasTableMemory", Varnok3, {"setoption name table memory value 32"}, {}},
    {"MiddleHasThreads", Varnok2, {"setoption name Threads value 2"}, {"info string Threads now set to 2"}},
    {"EarlyHasNoThreads", Varnok1, {"setoption name Threads value 2"}, {"info string threads not recognized"}},
    {"EarlyHasNoLogFileOption", Varnok1, {"setoption name Log File value x.log"},
     {"info string log file not recognized"}},
    {"EarlyTurnsTheTableOff", Varnok1, {"setoption name Hash value 0", "setoption name Hash value 8"},
     {"info string Hash tables turned OFF", "info string Hash table size is now 8 meg"}},
    {"CurrentKeepsATable", Varnok3, {"setoption name Hash value 0"}, {"info string Hash table size is now 1 meg"}},
    {"EarlyLowerCasesValues", Varnok1,
     {"setoption name Book File value C:\\Books\\Main.bin", "setoption name Use Lmr value YES"},
     {"info string book file is c:\\books\\main.bin", "info string yes not recognized as checkbox argument"}},
    {"CurrentKeepsTheValuesCase", Varnok3,
     {"setoption name Book File value C:\\Books\\Main.bin", "setoption name Use Lmr value YES"},
     {"info string book file is C:\\Books\\Main.bin", "info string YES not recognized as checkbox argument"}},
    {"EarlyClearsTheTable", Varnok1, {"setoption name Clear Hash"}, {"info string Clearing Hash"}},
    // Only the eight words of its table are commands; "eval" is a tester's
    // word of the later editions.
    {"EarlyIgnoresOtherWords", Varnok1, {"ucinewgame", "bench", "eval", "UCI", "quitnow"}, {}},
};

class EditionReplies : public testing::TestWithParam<ReplyCase> {};

TEST_P(EditionReplies, AreExactlyTheEditionsOwn) {
    const ReplyCase& c = GetParam();
    EngineProcess engine(c.program, {}, scratchFolder());
    // The first exchange skips whatever the program prints at start-up, so only the replies to the
    // commands are compared.
    untilReady(engine);
    for (const std::string& command : c.commands) engine.send(command);
    EXPECT_EQ(untilReady(engine), c.expected);
    engine.send("quit");
    EXPECT_EQ(engine.waitExit(StartTimeout), 0);
}

INSTANTIATE_TEST_SUITE_P(Editions, EditionReplies, testing::ValuesIn(ReplyCases),
                         [](const testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The opening book.

TEST(EditionBook, OnlyTheCurrentEditionReportsItsProbes) {
    // The book sits in the working folder under the default book file name, so each edition opens
    // it at start-up without any option.
    const std::string folder = scratchFolder() + "/book";
    std::filesystem::create_directories(folder);
    writeFile(folder + "/varnok.bin", bookBytes({{StartKey, "e2e4", 1}}));
    for (const char* program : {Varnok3, Varnok2, Varnok1}) {
        SCOPED_TRACE(program);
        EngineProcess engine(program, {}, folder);
        untilReady(engine);
        engine.send("position startpos");
        // Without the book this depth would take far longer than the timeout.
        engine.send("go depth 40");
        const Lines lines = untilBestmove(engine);
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(startsWith(lines.back(), "bestmove e2e4")) << lines.back();
        // Pointer comparison is enough because program iterates over the same three constants.
        EXPECT_EQ(hasLine(lines, "Checking book"), program == Varnok3);
        EXPECT_EQ(hasLine(lines, "Found entry or entries"), program == Varnok3);
        if (program != Varnok3) {
            // Editions that do not report their probes print exactly two lines, the last of them
            // "bestmove".
            EXPECT_EQ(lines.size(), 2u) << lines[0];
        }
    }
}

// ---------------------------------------------------------------------------
// The early edition's command line.

struct SwitchCase {
    const char* name;
    std::vector<std::string> args;
    const char* error;
};

std::ostream& operator<<(std::ostream& out, const SwitchCase& c) { return out << c.name; }

// Each row holds the arguments and the message that must come before the usage text on standard
// error.
const SwitchCase SwitchErrors[] = {
    {"Help", {"-help"}, "Error. option -help not found.\n"},
    {"NoDash", {"-pgn", "bench"}, "Error in command line processing.  option expected at argument 2\n"},
    {"Unknown", {"-Benchmark"}, "Error. option -Benchmark not found.\n"},
    {"MissingLogName", {"-quiet", "-log"}, "Error.  No argument.\n"},
    {"MissingCpuCount", {"-CPU"}, "Error.  No argument.\n"},
};

class EarlySwitchErrors : public testing::TestWithParam<SwitchCase> {};

TEST_P(EarlySwitchErrors, EndWithTheUsageAndStatusMinusOne) {
    const SwitchCase& c = GetParam();
    EngineProcess engine(Varnok1, c.args, scratchFolder());
    // Status 255 is exit(-1) as the operating system reports it, in eight bits.
    EXPECT_EQ(engine.waitExit(StartTimeout), 255);
    // The usage line repeats the program path exactly as it was started, so the expected text is
    // built from Varnok1.
    const std::string usage = std::string("\nusage: ") + Varnok1 +
                              " {options} \n\n  -log FILE      log file name\n"
                              "  -help          display this help message\n\n";
    EXPECT_EQ(engine.errorOutput(), c.error + usage);
}

INSTANTIATE_TEST_SUITE_P(Editions, EarlySwitchErrors, testing::ValuesIn(SwitchErrors),
                         [](const testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

TEST(EarlySwitches, AreAcceptedInAnyCase) {
    // Mixed-case switches plus a CPU count; the process must still answer UCI and finish a short
    // search.
    EngineProcess engine(Varnok1, {"-PGN", "-Quiet", "-cpu", "2"}, scratchFolder());
    untilReady(engine);
    engine.send("position startpos");
    engine.send("go depth 3");
    EXPECT_TRUE(startsWith(untilBestmove(engine).back(), "bestmove "));
    engine.send("quit");
    EXPECT_EQ(engine.waitExit(StartTimeout), 0);
}

// The full benchmark searches 250 positions to depth 13; its start shows
// the layout of its report.
TEST(EarlyBench, PrintsItsHeaderAndStartsThePasses) {
    EngineProcess engine(Varnok1, {"-BENCH"}, scratchFolder());
    Lines lines;
    ASSERT_TRUE(engine.waitForPrefix("====", StartTimeout, &lines));
    ASSERT_GE(lines.size(), 8u);
    // The last seven lines up to and including the "====" ruler form the benchmark's header.
    const Lines report(lines.end() - 7, lines.end());
    EXPECT_EQ(report, (Lines{"", "This self-test is a benchmark", "Uses 50 random position.", "", "",
                             "Pass Progress ...                                          Sec    mNPS",
                             "==== ================================================== ====== ======="}));
    // The version banner goes to standard error, not standard output.
    EXPECT_EQ(engine.errorOutput(), "Varnok version 1.7\n\n");
    // No UCI input is read: a command gets no answer while the passes run.
    engine.send("isready");
    // Two seconds without any line, while the process is still running, shows that "isready" was
    // not answered.
    EXPECT_FALSE(engine.readLine(2s).has_value());
    EXPECT_TRUE(engine.running());
}

// One whole pass: minutes even in a release build.
TEST(EarlyBenchSlow, EachPassLineGivesSecondsAndMillionsOfNodesPerSecond) {
    EngineProcess engine(Varnok1, {"-bench"}, scratchFolder());
    ASSERT_TRUE(engine.waitForPrefix("====", StartTimeout));
    const auto pass = engine.readLine(30min);
    ASSERT_TRUE(pass.has_value());
    // Pass number right-aligned in four columns, fifty dots, seconds with three decimals and
    // millions of nodes per second with four.
    EXPECT_TRUE(std::regex_match(*pass, std::regex(R"(   1 \.{50} *\d+\.\d{3} +\d+\.\d{4})"))) << *pass;
}

// ---------------------------------------------------------------------------
// The early edition without a transposition table, and its search options.

// The node count of the last "info" line that has one.
long long lastNodeCount(const Lines& lines) {
    // Scans from the last line backwards and takes the number after the first "nodes" word it
    // finds; -1 means no line has one.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        std::istringstream in(*it);
        for (std::string word; in >> word;)
            if (word == "nodes") {
                long long nodes = -1;
                in >> nodes;
                return nodes;
            }
    }
    return -1;
}

TEST(EarlySearch, RunsWithoutATableAndDeterministicSearchesRepeatThemselves) {
    EngineProcess engine(Varnok1, {}, scratchFolder());
    untilReady(engine);
    const auto search = [&](const std::string& go) {
        engine.send("position startpos moves e2e4 e7e5 g1f3");
        engine.send(go);
        return untilBestmove(engine);
    };
    // No "Hash" set yet: the search has no table and still answers soundly.
    Lines lines = search("go depth 7");
    EXPECT_TRUE(startsWith(lines.back(), "bestmove ")) << lines.back();
    // Every line except the final "bestmove" must either lack "hashfull" or report "hashfull 0".
    EXPECT_TRUE(std::all_of(lines.begin(), lines.end() - 1, [](const std::string& l) {
        return l.find("hashfull") == std::string::npos || l.find("hashfull 0") != std::string::npos;
    }));

    // With a table, a second search starts from what the first one stored...
    engine.send("setoption name Hash value 4");
    // Waiting for the confirmation makes sure the table exists before the first timed search
    // starts.
    ASSERT_TRUE(engine.waitForLine("info string Hash table size is now 4 meg"));
    const long long first = lastNodeCount(search("go depth 8"));
    // The same position searched twice to the same depth reaches a different node count because
    // the second search reuses stored entries.
    EXPECT_NE(lastNodeCount(search("go depth 8")), first);
    // ...unless "Deterministic" empties it before each search.
    engine.send("setoption name Deterministic value true");
    const long long clean = lastNodeCount(search("go depth 8"));
    // With the table emptied before each search, two identical searches must visit the same number
    // of nodes.
    EXPECT_EQ(lastNodeCount(search("go depth 8")), clean);

    // "fut" and "cppn" reach the search: other margins, another tree.
    engine.send("setoption name fut value 0");
    engine.send("setoption name cppn value 4");
    // Compared with the deterministic count above, so only the two changed options can account for
    // the difference.
    EXPECT_NE(lastNodeCount(search("go depth 8")), clean);
    engine.send("quit");
    EXPECT_EQ(engine.waitExit(StartTimeout), 0);
}

// ---------------------------------------------------------------------------
// The early edition's log: opened by "-log", no time stamps, the lines the
// handler takes, the time budget's reasoning and the book's entries.

TEST(EarlyLog, RecordsTheLinesTakenTheBudgetAndTheBook) {
    const std::string folder = scratchFolder() + "/log";
    std::filesystem::create_directories(folder);
    // A weight of 7 appears in the log's book line as "book: e2e4      7".
    writeFile(folder + "/varnok.bin", bookBytes({{StartKey, "e2e4", 7}}));
    // No pawn goes from e2 to e5: the book is broken there.
    writeFile(folder + "/broken.bin", bookBytes({{StartKey, "e2e5", 3}}));
    const std::string log = folder + "/early.log";
    {
        // The engine lives only in this block; its exit is awaited before the log is read, so the
        // log is complete by then.
        EngineProcess engine(Varnok1, {"-log", log}, folder);
        untilReady(engine);
        engine.send("setoption name Ponder value false");
        engine.send("setoption name Hash value 0");
        engine.send("position startpos");
        engine.send("go wtime 60000 btime 60000 winc 1000 binc 1000");
        EXPECT_EQ(untilBestmove(engine).back(), "bestmove e2e4");
        // A relative book name is resolved against the engine's working folder, which is the same
        // folder that holds broken.bin.
        engine.send("setoption name Book File value broken.bin");
        engine.send("go movetime 300");
        untilBestmove(engine);
        engine.send("position startpos moves d2d4");
        engine.send("go wtime 1000 btime 1000 movestogo 10");
        untilBestmove(engine);
        engine.send("setoption name Special Node Level value true");
        // The node count no longer chooses the search: the clock rule does,
        // and the count, not the long clock, ends it.
        engine.send("go nodes 4000 wtime 100000000 btime 100000000");
        untilBestmove(engine);
        engine.send("quit");
        EXPECT_EQ(engine.waitExit(StartTimeout), 0);
    }
    const Lines lines = fileLines(log);
    ASSERT_GE(lines.size(), 8u);
    // Each received line is logged as "uci -> " followed by the line, then "cmd = " with its first
    // word, then the handler's own note. Note that the log says "turned off" where the info reply
    // says "OFF".
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 8),
              (Lines{"uci -> isready", "cmd = isready", "uci -> setoption name Ponder value false", "cmd = setoption",
                     "Ponder set to 0", "uci -> setoption name Hash value 0", "cmd = setoption",
                     "Hash tables turned off"}));
    // The increment rule starts from 27 moves: 2.34 seconds here, where the
    // later editions' 30 would give 2.26.
    EXPECT_TRUE(hasLine(lines, "TC: ply: 0)   60.00 rem   2.34 goal  6.00 mgp"));
    EXPECT_TRUE(hasLine(lines, "book: e2e4      7"));
    EXPECT_TRUE(hasLine(lines, "Hey, book seems broken"));
    // The 300 ms movetime shows up as 0.3 seconds left.
    EXPECT_TRUE(hasLine(lines, "Time Left:      0.3"));
    // 1000 ms for 10 moves gives a goal of 0.1 seconds per move.
    EXPECT_TRUE(hasLine(lines, "We have      1.0 seconds to make 10 moves =      0.1 goal"));
    // 100000000 ms of clock is logged as 100000.00 seconds remaining at ply 1, which shows that
    // the clock rule, not the node count, set the budget.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return startsWith(l, "TC: ply: 1)   100000.00 rem"); }));
    // No line carries a time stamp.
    const std::regex stamped(R"(^ *\d+\.\d{3} .*)");
    for (const std::string& line : lines) EXPECT_FALSE(std::regex_match(line, stamped)) << line;
}

}  // namespace
