// tovek's start: the first word's mode choice, the switches, the log file,
// and the stand-alone modes "perft", "test" and "base".
#include "tovek_process.h"

namespace tovek::testing {
namespace {

TEST(Start, TheFirstWordChoosesTheModeIgnoringCase) {
    Tovek uci;
    // The mode word is compared without regard to case, so "UCI" and "Xboard" both select their
    // modes.
    uci.send("UCI");
    EXPECT_TRUE(uci.waitForLine("uciok"));

    Tovek xboard;
    xboard.send("Xboard");
    xboard.send("protover 2");
    EXPECT_TRUE(xboard.waitForLine("feature done=1"));

    // What follows the word on its line is the driver's first line.
    Tovek sameLine;
    // The rest of the first line is handed to the chosen driver as its first command, so "isready"
    // is answered right after "uciok".
    sameLine.send("uci isready");
    EXPECT_TRUE(sameLine.waitForLine("uciok"));
    EXPECT_EQ(sameLine.readLine(), "readyok");
}

TEST(Start, AnyOtherFirstWordOrNoneEndsTheProgram) {
    Tovek other;
    // Only the first word decides, so "uci" later on the line does not save the run.
    other.send("hello uci");
    other.expect_clean_exit();
    // The banner is written before input is read, and nothing follows it.
    EXPECT_FALSE(other.readLine(1s)) << "nothing after the banner";

    Tovek none;
    // End of input before any word also ends the program with status 0.
    none.closeInput();
    none.expect_clean_exit();
}

TEST(Start, HashSwitchAndUnknownArguments) {
    // Each set must still let a depth-5 search finish: a one-megabyte hash, an unreadable number,
    // a missing number, and unknown words before the switch.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-h", "1"}, {"-h", "x"}, {"-h"}, {"-L", "extra", "-h", "2000"}}) {
        Tovek engine(args);
        engine.send("uci");
        engine.send("go depth 5");
        EXPECT_TRUE(engine.waitForPrefix("bestmove ", SearchTimeout)) << args[0];
        engine.send("quit");
        engine.expect_clean_exit();
    }
}

TEST(Log, UciLogNamedAfterTheProgramHoldsTheTraffic) {
    ScratchFolder folder;
    // The log is written into the working folder passed here, under the program file's name.
    Tovek engine({"-l"}, folder.path().string());
    engine.send("uci");
    engine.exchange("isready", "readyok");
    engine.send("go depth 3");
    ASSERT_TRUE(engine.waitForPrefix("bestmove ", SearchTimeout));
    engine.send("go infinite");
    ASSERT_TRUE(engine.waitForPrefix("info depth 2 ", SearchTimeout));
    // This isready arrives during the infinite search, so it is read by the search's own input
    // polling.
    engine.exchange("isready", "readyok", SearchTimeout);
    engine.send("stop");
    ASSERT_TRUE(engine.waitForPrefix("bestmove ", SearchTimeout));
    engine.send("quit");
    engine.expect_clean_exit();

    const std::string log = read_file(folder.file("tovek_uci.log"));
    // Input is logged after "> " and output as written. The log begins with isready, so neither
    // the "uci" line nor its greeting is in it.
    EXPECT_TRUE(log.starts_with("> isready\nreadyok\n> go depth 3\n")) << log;
    // The info line just before bestmove is the depth-3 result, so a finished search logs its
    // final report.
    EXPECT_TRUE(std::regex_search(log, std::regex("\ninfo depth 3 score cp -?\\d+ [^\n]*\nbestmove [a-h][1-8][a-h][1-8]\n> go infinite\n")))
        << log;
    // Commands read during a search are marked ">>" rather than "> ", and info lines may fall
    // between them.
    EXPECT_TRUE(std::regex_search(log, std::regex("\n>>isready\nreadyok\n(info [^\n]*\n)*>>stop\n(info [^\n]*\n)*bestmove [a-h1-8]{4}\n> quit\n$")))
        << log;
    EXPECT_EQ(log.find("id name"), std::string::npos) << "the greeting is not logged";
    EXPECT_EQ(log.find("\ninfo depth 1\n"), std::string::npos) << "iteration starts are not logged";
}

TEST(Log, XboardLogDropsTheLastExtensionOfTheProgramName) {
    ScratchFolder folder;
    // A copy with two dots in its name shows that only the final ".bin" is dropped:
    // "my.engine.bin" gives "my.engine_wb.log".
    const std::string copy = folder.file("my.engine.bin");
    std::filesystem::copy_file(ENGINE_PATH, copy);
    Tovek engine({"-l"}, folder.path().string(), copy);
    engine.send("xboard");
    engine.send("new");
    engine.send("sd 2");
    engine.send("e2e4");
    ASSERT_TRUE(engine.waitForPrefix("move ", SearchTimeout));
    engine.send("ping 1");
    ASSERT_TRUE(engine.waitForLine("pong 1"));
    engine.send("x");
    ASSERT_TRUE(engine.waitForLine("Illegal move: x"));
    engine.send("quit");
    engine.expect_clean_exit();

    const std::string log = read_file(folder.file("my.engine_wb.log"));
    // regex_match covers the whole log. The thinking lines and the move are followed by an "Eval =
    // " line, and the "xboard" mode word is absent.
    EXPECT_TRUE(std::regex_match(log, std::regex("> new\n> sd 2\n> e2e4\n(\\d+ -?\\d+ \\d+ \\d+ [a-h1-8]{4}\n)+"
                                                 "move [a-h1-8]{4}\nEval = -?\\d+\n> ping 1\npong 1\n"
                                                 "> x\nIllegal move: x\n> quit\n")))
        << log;
}

TEST(Log, SwitchesAreCaseSensitive) {
    ScratchFolder folder;
    Tovek engine({"-L"}, folder.path().string());
    engine.send("uci");
    engine.exchange("isready", "readyok");
    engine.send("quit");
    engine.expect_clean_exit();
    EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << "no log without -l";
}

// The self-test's start, fast enough for every build; the whole run is in
// the slow tests.
TEST(PerftMode, PrintsTheExpectedTotalsFirst) {
    Tovek engine;
    engine.send("perft");
    // The self-test prints the four expected totals before it starts counting.
    for (const char* total : {"119060324", "193690690", "34336777", "178633661"}) EXPECT_EQ(engine.readLine(), total);
}

TEST(TestMode, SearchesTheFirstPositionWithXboardLines) {
    Tovek engine;
    engine.send("test");
    // The empty line and "1 ---" head the first of the benchmark's positions, before its xboard
    // thinking lines.
    EXPECT_EQ(engine.readLine(), "");
    EXPECT_EQ(engine.readLine(), "1 ---");
    for (int i = 0; i < 5; ++i) {
        const auto line = engine.readLine(SearchTimeout);
        ASSERT_TRUE(line);
        EXPECT_TRUE(matches(*line, XboardThinking)) << *line;
    }
}

class BaseMode : public ::testing::Test {
protected:
    // Runs "base FILE N" in the scratch folder; returns standard output after the banner.
    Lines run(const std::string& file, const std::string& plies) {
        Tovek engine({}, folder.path().string());
        engine.send("base " + file + " " + plies);
        // Closing input lets the program end once the job is done, so its exit status can be
        // checked.
        engine.closeInput();
        Lines out = engine.drain(5s);
        EXPECT_EQ(engine.waitExit(), 0);
        return out;
    }

    void write_games(const std::string& text) {
        // The games file is overwritten on each call.
        std::ofstream(folder.file("games.pgn")) << text;
    }

    std::string epd(const char* name) { return read_file(folder.file(name)); }

    ScratchFolder folder;
};

constexpr auto AfterE4E5 = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -";
constexpr auto AfterE4C5 = "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -";
constexpr auto AfterD4D5 = "rnbqkbnr/ppp1pppp/8/3p4/3P4/8/PPP1PPPP/RNBQKBNR w KQkq -";
constexpr auto AfterE4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -";
constexpr auto AfterD4 = "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq -";
constexpr auto Start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

// Counting at two plies: games one and four reach e4 e5, two reaches e4 c5, and three reaches d4
// d5. The fifth line lacks a "1." word and is not a game. The sixth stops after one ply, and the
// seventh after none.
constexpr auto Games =
    "[Event \"one\"]\n1. e4 e5 2. Nf3 Nc6 1-0\n"
    "[Event \"two\"]\n1. e4 c5 2. Nf3 d6 *\n"
    "1. d4 d5 2. c4 1/2-1/2\n"
    "1. e2e4 e7e5 0-1\n"            // coordinate notation counts too
    "1.e4 e5 2. Nf3 *\n"            // no "1." word: not a game
    "1. e4 1-0\n"                   // ends before the second ply
    "1. O-O e5 *\n";                // not a move: the game ends at once

TEST_F(BaseMode, CountsThePositionsAfterNPliesMostFrequentFirst) {
    write_games(Games);
    EXPECT_EQ(run("games.pgn", "2"), (Lines{"1\t2", AfterE4E5, "2\t1", AfterE4C5, "3\t1", AfterD4D5}));
    // The first-ranked position goes to A.epd, the second to B.epd and the third to C.epd. D.epd
    // is still created and stays empty when there are fewer positions.
    EXPECT_EQ(epd("A.epd"), std::string(AfterE4E5) + "\n");
    EXPECT_EQ(epd("B.epd"), std::string(AfterE4C5) + "\n");
    EXPECT_EQ(epd("C.epd"), std::string(AfterD4D5) + "\n");
    EXPECT_EQ(epd("D.epd"), "");
}

TEST_F(BaseMode, FirstPlyAndStartPosition) {
    write_games(Games);
    // At one ply, e4 comes from games one, two, four and six (4), and d4 from game three.
    EXPECT_EQ(run("games.pgn", "1"), (Lines{"1\t4", AfterE4, "2\t1", AfterD4}));
    EXPECT_EQ(run("games.pgn", "0"), (Lines{"1\t6", Start})) << "every game with a \"1.\" word";
    EXPECT_EQ(epd("A.epd"), std::string(Start) + "\n");
    // B.epd is empty after the ply-0 run, so every run rewrites all four files rather than
    // appending to them.
    EXPECT_EQ(epd("B.epd"), "") << "the files are rewritten";
}

TEST_F(BaseMode, AMissingGameFileGivesEmptyFiles) {
    // An unreadable game file gives no output, yet all four files are still created empty.
    EXPECT_EQ(run("no-such-file.pgn", "4"), Lines{});
    for (const char* name : {"A.epd", "B.epd", "C.epd", "D.epd"}) {
        EXPECT_TRUE(std::filesystem::exists(folder.file(name))) << name;
        EXPECT_EQ(epd(name), "") << name;
    }
}

}  // namespace
}  // namespace tovek::testing
