// Drives searches of the built varnok3 as a GUI does: limits, stop and
// ponderhit, commands during a search, options, and the bench mode.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine_process.h"

namespace {

using protocol::EngineProcess;
using namespace std::chrono_literals;
using Lines = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

constexpr auto SearchTimeout = 60s;

bool startsWith(const std::string& line, std::string_view prefix) { return line.rfind(prefix, 0) == 0; }

long count(const Lines& lines, std::string_view prefix) {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return startsWith(l, prefix); });
}

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

bool isNumber(const std::string& w) {
    const std::size_t start = w.size() > 1 && w[0] == '-' ? 1 : 0;
    return start < w.size() && w.find_first_not_of("0123456789", start) == std::string::npos;
}

bool isMoveText(const std::string& w) {
    const auto square = [&](std::size_t i) { return w[i] >= 'a' && w[i] <= 'h' && w[i + 1] >= '1' && w[i + 1] <= '8'; };
    return (w.size() == 4 || (w.size() == 5 && std::string_view("qnrb").find(w[4]) != std::string_view::npos)) &&
           square(0) && square(2);
}

// Whether the words of `line` follow `shape`, where "#" stands for a number
// and "..." for one or more moves up to the end.
bool hasShape(const std::string& line, const std::string& shape) {
    const auto got = words(line), want = words(shape);
    std::size_t i = 0;
    for (const std::string& w : want) {
        if (w == "...") {
            if (i == got.size()) return false;
            for (; i < got.size(); ++i)
                if (!isMoveText(got[i])) return false;
            return true;
        }
        if (i == got.size() || (w == "#" ? !isNumber(got[i]) : w != got[i])) return false;
        ++i;
    }
    return i == got.size();
}

bool isIterationLine(const std::string& line) { return hasShape(line, "info depth # time # nodes # nps # hashfull #"); }

// The variation ends in a blank, as every move of it is followed by one.
bool isBestLine(const std::string& line) {
    if (line.empty() || line.back() != ' ') return false;
    for (const char* score : {"cp #", "mate #"})
        for (const char* bound : {"", " lowerbound", " upperbound"})
            if (hasShape(line, std::string("info depth # time # nodes # score ") + score + bound + " nps # hashfull # pv ..."))
                return true;
    return false;
}

bool isBestMove(const std::string& line) {
    const auto w = words(line);
    return (w.size() == 2 || (w.size() == 4 && w[2] == "ponder" && isMoveText(w[3]))) && w[0] == "bestmove" &&
           isMoveText(w[1]);
}

// A bench depth line: the depth, 50 dots, then the nodes, the seconds and,
// after the first depth, the branching factor, exactly as the bench's
// formats print them.
bool isBenchLine(const std::string& line, int depth, bool branching) {
    char head[8];
    std::snprintf(head, sizeof head, "%2d ", depth);
    const std::string start = head + std::string(50, '.');
    if (line.rfind(start, 0) != 0) return false;
    const std::string rest = line.substr(start.size());
    long long nodes = 0;
    double seconds = 0, factor = 0;
    const int read = std::sscanf(rest.c_str(), " %lld nds %lf sec %lf bf", &nodes, &seconds, &factor);
    if (read != (branching ? 3 : 2)) return false;
    char printed[128];
    if (branching) std::snprintf(printed, sizeof printed, " %14lld nds %7.2f sec  %6.2f bf", nodes, seconds, factor);
    else std::snprintf(printed, sizeof printed, " %14lld nds %7.2f sec", nodes, seconds);
    return rest == printed;
}

class Search : public testing::Test {
protected:
    void SetUp() override {
        Lines banner;
        ASSERT_TRUE(engine.waitForPrefix("Varnok ", protocol::DefaultTimeout, &banner));
        ready();
    }

    // Sends isready and waits for readyok: every earlier command is handled.
    // Starting or ending 64 threads may take many seconds under a sanitizer.
    Lines ready() {
        engine.send("isready");
        Lines seen;
        EXPECT_TRUE(engine.waitForLine("readyok", SearchTimeout, &seen));
        return seen;
    }

    Lines untilBestmove(protocol::Millis timeout = SearchTimeout) {
        Lines seen;
        EXPECT_TRUE(engine.waitForPrefix("bestmove", timeout, &seen)) << "no bestmove";
        return seen;
    }

    // Lines that arrive within `quiet`; none of them may be a bestmove.
    void expectNoBestmoveWithin(protocol::Millis quiet) {
        for (const std::string& line : engine.drain(quiet)) EXPECT_FALSE(startsWith(line, "bestmove")) << line;
    }

    void quit() {
        engine.send("quit");
        EXPECT_EQ(engine.waitExit(SearchTimeout), 0);
    }

    EngineProcess engine{ENGINE_PATH};
};

TEST_F(Search, GoDepthReportsEveryIterationAndAnswers) {
    engine.send("position startpos moves e2e4");
    engine.send("go depth 4");
    const Lines lines = untilBestmove();
    int iterations = 0, best = 0;
    for (const std::string& line : lines) {
        if (isIterationLine(line)) ++iterations;
        else if (isBestLine(line)) ++best;
        else if (!startsWith(line, "bestmove")) ADD_FAILURE() << "unexpected line: " << line;
    }
    EXPECT_EQ(iterations, 4);
    EXPECT_GE(best, 4);
    EXPECT_TRUE(isBestMove(lines.back())) << lines.back();
    EXPECT_TRUE(startsWith(lines.front(), "info depth 1 ")) << lines.front();
    quit();
}

TEST_F(Search, FindsAMateAndReportsItsDistance) {
    engine.send("position fen r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1");
    engine.send("go depth 6");
    const Lines lines = untilBestmove();
    EXPECT_EQ(lines.back(), "bestmove d5f6 ponder g7f6");
    EXPECT_NE(lines[lines.size() - 2].find(" score mate 2 "), std::string::npos) << lines[lines.size() - 2];
    quit();
}

TEST_F(Search, NoLegalMoveAnswersTheNullMove) {
    for (const char* go : {"go depth 3", "go wtime 1000 btime 1000", "go movetime 100"}) {
        engine.send("position fen k7/8/1Q6/8/8/8/8/4K3 b - - 0 1");
        engine.send(go);
        EXPECT_EQ(untilBestmove().back(), "bestmove 0000") << go;
    }
    quit();
}

TEST_F(Search, MoveTimeAndClocksEndTheSearch) {
    engine.send("position startpos");
    const auto start = Clock::now();
    engine.send("go movetime 400");
    EXPECT_TRUE(isBestMove(untilBestmove().back()));
    // The fixed time is used, not cut short by an easy move.
    EXPECT_GE(Clock::now() - start, 350ms);

    for (const char* go : {"go wtime 3000 btime 3000", "go wtime 3000 btime 3000 winc 100 binc 100",
                           "go wtime 2000 btime 2000 movestogo 5", "go btime 500 wtime 500 movestogo 1", "go",
                           "go nodes 3000", "go xyz wtime 1000"}) {
        engine.send("position startpos moves d2d4");
        engine.send(go);
        EXPECT_TRUE(isBestMove(untilBestmove(20s).back())) << go;
    }
    quit();
}

TEST_F(Search, InfiniteWaitsForStopEvenWhenTheSearchIsDone) {
    // A mate in one: the iterations end at once, the answer waits for "stop".
    engine.send("position fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1");
    engine.send("go infinite");
    expectNoBestmoveWithin(700ms);
    engine.send("stop");
    EXPECT_EQ(untilBestmove().back(), "bestmove a1a8");

    engine.send("position startpos");
    engine.send("go infinite");
    expectNoBestmoveWithin(500ms);
    engine.send("stop");
    EXPECT_TRUE(isBestMove(untilBestmove(10s).back()));
    quit();
}

TEST_F(Search, PonderWaitsForPonderhitOrStop) {
    engine.send("position startpos moves e2e4 e7e5");
    engine.send("go ponder wtime 500 btime 500");
    // Far past the budget, but pondering.
    expectNoBestmoveWithin(1500ms);
    engine.send("ponderhit");
    // The limits counted from the ponder start have passed: the answer comes.
    EXPECT_TRUE(isBestMove(untilBestmove(10s).back()));

    engine.send("go ponder wtime 60000 btime 60000");
    expectNoBestmoveWithin(500ms);
    engine.send("stop");
    EXPECT_TRUE(isBestMove(untilBestmove(10s).back()));
    quit();
}

TEST_F(Search, CommandsDuringASearch) {
    engine.send("position startpos");
    engine.send("go infinite");
    // isready is answered at once, a second go is dropped.
    Lines seen;
    engine.send("isready");
    ASSERT_TRUE(engine.waitForLine("readyok", protocol::DefaultTimeout, &seen));
    EXPECT_EQ(count(seen, "bestmove"), 0);
    engine.send("go depth 1");
    // Options act during the search, except the table, which waits for its end.
    engine.send("setoption name Use Lmr value maybe");
    EXPECT_TRUE(engine.waitForLine("info string maybe not recognized as checkbox argument"));
    engine.send("setoption name Hash value 8");
    engine.send("setoption name Clear Hash");
    expectNoBestmoveWithin(400ms);
    engine.send("stop");
    const Lines answer = untilBestmove();
    EXPECT_EQ(count(answer, "info string"), 0);
    Lines after = ready();
    EXPECT_EQ(after, (Lines{"info string Hash table size is now 8 meg", "info string Clearing Hash", "readyok"}));
    EXPECT_EQ(count(after, "bestmove"), 0);
    quit();
}

// A thread count set during a search takes effect at the next setoption or,
// failing that, at the start of the next search.
TEST_F(Search, ANewThreadCountWaitsForTheSearchToEnd) {
    for (const bool nextSetOption : {true, false}) {
        engine.send("position startpos");
        engine.send("go infinite");
        engine.send(nextSetOption ? "setoption name Threads value 2" : "setoption name Threads value 3");
        expectNoBestmoveWithin(300ms);
        engine.send("stop");
        EXPECT_EQ(count(untilBestmove(), "info string"), 0);
        EXPECT_EQ(ready(), Lines{"readyok"});
        if (nextSetOption) {
            engine.send("setoption name Ponder value true");
            EXPECT_EQ(ready(), (Lines{"info string Threads now set to 2", "readyok"}));
        } else {
            engine.send("go depth 2");
            const Lines lines = untilBestmove();
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines.front(), "info string Threads now set to 3");
            EXPECT_EQ(count(lines, "info string"), 1);
        }
    }
    quit();
}

// The lines of a log file without their time stamps, which must be the
// seconds since start-up right-aligned in ten characters with three decimals.
Lines logMessages(const std::filesystem::path& path) {
    Lines messages;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        double seconds = -1;
        int used = 0;
        const bool stamped = line.size() > 11 && std::sscanf(line.c_str(), "%lf%n", &seconds, &used) == 1 &&
                             used == 10 && line[10] == ' ' && line[6] == '.' && seconds >= 0;
        EXPECT_TRUE(stamped) << line;
        messages.push_back(stamped ? line.substr(11) : line);
    }
    return messages;
}

TEST_F(Search, LogFileRecordsInputAndSearchProgress) {
    const auto path = std::filesystem::temp_directory_path() / ("varnok-log-" + std::to_string(getpid()) + ".txt");
    std::filesystem::remove(path);
    engine.send("setoption name Log File value " + path.string());
    EXPECT_TRUE(engine.waitForLine("info log file is " + path.string()));
    ready();
    engine.send("position startpos moves e2e4");
    engine.send("go depth 3");
    const std::string answer = untilBestmove().back();
    engine.send("setoption name Log File value <empty>");
    EXPECT_TRUE(engine.waitForLine("info log file is <empty>"));
    ready();
    // Read only once the log is closed: nothing of this reaches it.
    engine.send("ucinewgame");
    ready();
    quit();

    const Lines log = logMessages(path);
    std::filesystem::remove(path);
    const auto has = [&](const std::string& prefix) { return count(log, prefix) > 0; };
    // Lines read before the log opened may be missing; these came after it.
    EXPECT_TRUE(has("uci inp: position startpos moves e2e4"));
    EXPECT_TRUE(has("uci inp: go depth 3"));
    EXPECT_FALSE(has("uci inp: ucinewgame"));
    for (const char* line : {"fen: rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq ", "lastmove: e2e4", "eval: ",
                             "search ply: 1", "target: 31622400.000", "depth: 3", "info:   1 ", "info:   3 ",
                             "iteration: completed", "itcomp: ", "ponder: "})
        EXPECT_TRUE(has(line)) << line;
    const std::string best = answer.substr(9, answer.find(' ', 9) - 9);
    EXPECT_TRUE(has("bestmove: " + best)) << answer;
    // The variation is cut to whole moves within 32 characters.
    const std::size_t longest = std::string("info:   1     0.00       20 --  ").size() + 32;
    for (const std::string& line : log) {
        if (startsWith(line, "info: ")) {
            EXPECT_LE(line.size(), longest) << line;
        }
    }
}

TEST_F(Search, QuitDuringASearchEndsWithoutAnswer) {
    engine.send("position startpos");
    engine.send("go infinite");
    expectNoBestmoveWithin(300ms);
    engine.send("quit");
    EXPECT_EQ(engine.waitExit(), 0);
    for (const std::string& line : engine.drain(100ms)) EXPECT_FALSE(startsWith(line, "bestmove")) << line;
}

// The end of input is the last word a GUI or a script gives: a search ends
// as on "stop", answers once, and the program ends cleanly.
TEST(SearchEnd, EndOfInputDuringASearchAnswersOnceAndEnds) {
    const struct {
        const char* go;
        const char* threads;
    } cases[] = {{"go depth 40", "1"}, {"go infinite", "3"}, {"go ponder wtime 60000 btime 60000", "1"},
                 {"go movetime 60000", "3"}};
    for (const auto& c : cases) {
        EngineProcess engine(ENGINE_PATH);
        engine.send(std::string("setoption name Threads value ") + c.threads);
        engine.send("position startpos moves e2e4");
        engine.send(c.go);
        ASSERT_TRUE(engine.waitForPrefix("info depth 2 ", SearchTimeout)) << c.go;
        engine.closeInput();
        Lines rest;
        for (std::optional<std::string> line; (line = engine.readLine(SearchTimeout));) rest.push_back(*line);
        EXPECT_EQ(engine.waitExit(SearchTimeout), 0) << c.go;
        EXPECT_EQ(count(rest, "bestmove"), 1) << c.go;
        ASSERT_FALSE(rest.empty());
        EXPECT_TRUE(isBestMove(rest.back())) << rest.back();
    }
}

// The nodes of a search of `fen` at each printed variation, with the
// variation's first move, whether it failed high, and its depth.
struct Variation {
    int depth;
    std::uint64_t nodes;
    std::string move;
    bool failedHigh;
};

std::vector<Variation> variations(const Lines& lines) {
    std::vector<Variation> out;
    for (const std::string& line : lines) {
        if (!isBestLine(line)) continue;
        const auto w = words(line);
        const std::size_t pv = std::find(w.begin(), w.end(), "pv") - w.begin();
        out.push_back({std::stoi(w[2]), std::stoull(w[6]), w[pv + 1], line.find(" lowerbound ") != std::string::npos});
    }
    return out;
}

// A stop (here the node limit, which stops exactly as "stop" does but at a
// node that repeats from run to run) that falls inside the re-search after a
// fail-high plays the move that failed high, as the GUI was shown, not the
// previous iteration's move.
TEST(SearchStop, AStopDuringAReSearchPlaysTheMoveThatFailedHigh) {
    // Positions whose search at these depths fails high onto a new move.
    const char* fens[] = {"7k/p3bprp/4p3/qp1pP2R/3P4/2r2NP1/P2Q2PK/7R b - - 0 1",
                          "3r4/q2np1k1/6pp/2pPp1b1/2N1N3/1P4PQ/r3RP2/3R2K1 w - - 0 1",
                          "r2q1rk1/pb1n1pb1/1p5p/6p1/1PNPp3/6B1/P3BPPP/2RQ1RK1 b - - 0 1"};
    for (const char* fen : fens) {
        EngineProcess first(ENGINE_PATH);
        first.send(std::string("position fen ") + fen);
        first.send("go depth 8");
        Lines lines;
        ASSERT_TRUE(first.waitForPrefix("bestmove", SearchTimeout, &lines));
        const std::vector<Variation> v = variations(lines);
        for (std::size_t i = 1; i + 1 < v.size(); ++i) {
            // The last variation of the iteration before.
            const auto before = std::find_if(v.rbegin() + std::ptrdiff_t(v.size() - i), v.rend(),
                                             [&](const Variation& x) { return x.depth == v[i].depth - 1; });
            // A fail-high that a re-search of the same iteration follows.
            if (!v[i].failedHigh || v[i].depth < 5 || v[i + 1].depth != v[i].depth || before == v.rend() ||
                before->move == v[i].move)
                continue;
            EngineProcess replay(ENGINE_PATH);
            replay.send(std::string("position fen ") + fen);
            replay.send("go nodes " + std::to_string((v[i].nodes + v[i + 1].nodes) / 2));
            Lines answer;
            ASSERT_TRUE(replay.waitForPrefix("bestmove", SearchTimeout, &answer));
            // The replay repeats the first search up to the stop.
            EXPECT_EQ(variations(answer).back().nodes, v[i].nodes) << fen;
            EXPECT_EQ(words(answer.back())[1], v[i].move) << fen << " previous best " << before->move;
            return;
        }
    }
    FAIL() << "no search failed high onto a new move: choose other positions";
}

// Worker threads search beside the main one: the answers and the protocol
// stay as with one thread, a changed "table memory" restarts them, and
// "quit" ends the program in the middle of their search.
TEST_F(Search, SeveralThreadsSearchStopAndQuit) {
    engine.send("setoption name Threads value 4");
    EXPECT_EQ(ready(), (Lines{"info string Threads now set to 4", "readyok"}));
    engine.send("position fen r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1");
    engine.send("go depth 8");
    const Lines mate = untilBestmove();
    EXPECT_TRUE(startsWith(mate.back(), "bestmove f8c5")) << mate.back();
    EXPECT_NE(mate[mate.size() - 2].find(" score mate 3 "), std::string::npos) << mate[mate.size() - 2];

    engine.send("setoption name table memory value 16");
    engine.send("position startpos");
    engine.send("go infinite");
    ASSERT_TRUE(engine.waitForPrefix("info depth 3 ", SearchTimeout));
    engine.send("stop");
    EXPECT_TRUE(isBestMove(untilBestmove().back()));

    engine.send("go infinite");
    ASSERT_TRUE(engine.waitForPrefix("info depth 3 ", SearchTimeout));
    quit();
}

TEST_F(Search, SearchMovesLimitTheRootMoves) {
    engine.send("position startpos");
    engine.send("go depth 5 searchmoves a2a3 h2h3");
    const std::string answer = untilBestmove().back();
    EXPECT_TRUE(startsWith(answer, "bestmove a2a3") || startsWith(answer, "bestmove h2h3")) << answer;
    engine.send("go depth 3 searchmoves e2e5");
    EXPECT_EQ(untilBestmove().back(), "bestmove 0000");
    quit();
}

TEST_F(Search, MultiPvReportsSeveralLines) {
    engine.send("setoption name MultiPV value 3");
    engine.send("position startpos");
    engine.send("go depth 5");
    const Lines lines = untilBestmove();
    // After the last iteration: three lines, three different first moves.
    std::set<std::string> firstMoves;
    for (int i = 1; i <= 3; ++i) {
        const std::string prefix = "info multipv " + std::to_string(i) + " depth 5 ";
        const auto it = std::find_if(lines.rbegin(), lines.rend(), [&](const std::string& l) { return startsWith(l, prefix); });
        ASSERT_NE(it, lines.rend()) << prefix;
        const std::size_t pv = it->find(" pv ");
        ASSERT_NE(pv, std::string::npos);
        firstMoves.insert(it->substr(pv + 4, 4));
    }
    EXPECT_EQ(firstMoves.size(), 3u);
    EXPECT_EQ(count(lines, "info multipv 4 "), 0);
    quit();
}

// The first line of the last report names the move that is played, also
// when another root move scores the same (after 1. e4 e5, b1c3 and g1f3 tie
// at depth 9), and the ponder move is the line's second move.
TEST_F(Search, MultiPvFirstLineIsTheMovePlayed) {
    const struct {
        const char* position;
        int multiPv;
        const char* go;
    } cases[] = {
        {"position startpos moves e2e4 e7e5", 3, "go depth 9"},
        {"position startpos", 2, "go depth 7"},
        {"position fen r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", 5, "go depth 7"},
    };
    for (const auto& c : cases) {
        engine.send("setoption name MultiPV value " + std::to_string(c.multiPv));
        engine.send(c.position);
        engine.send(c.go);
        const Lines lines = untilBestmove();
        const auto first =
            std::find_if(lines.rbegin(), lines.rend(), [](const std::string& l) { return startsWith(l, "info multipv 1 "); });
        ASSERT_NE(first, lines.rend()) << c.position;
        const auto line = words(*first), answer = words(lines.back());
        const std::size_t pv = std::find(line.begin(), line.end(), "pv") - line.begin();
        ASSERT_LT(pv + 1, line.size()) << *first;
        EXPECT_EQ(answer[1], line[pv + 1]) << c.position << "\n" << *first << "\n" << lines.back();
        if (answer.size() == 4 && pv + 2 < line.size()) {
            EXPECT_EQ(answer[3], line[pv + 2]) << *first;
        }
    }
    quit();
}

TEST_F(Search, SetOptionMessages) {
    struct Case {
        const char* command;
        Lines reply;
    };
    const Case cases[] = {
        {"setoption name hash value 64", {"info string Hash table size is now 64 meg"}},
        {"setoption name HASH value 64", {}},
        {"setoption name Hash value 0", {"info string Hash table size is now 1 meg"}},
        {"setoption name Clear Hash", {"info string Clearing Hash"}},
        {"setoption name Book File value C:\\books\\my book.bin", {"info string book file is C:\\books\\my book.bin"}},
        {"setoption name Log File value <empty>", {"info log file is <empty>"}},
        {"setoption name Use Lmr value yes", {"info string yes not recognized as checkbox argument"}},
        {"setoption name Null Move pruning value FALSE", {}},
        {"setoption name No Such Option value 3", {"info string no such option not recognized"}},
        {"setoption name MultiPV value 3", {}},
        {"setoption name Threads value 100", {"info string Threads now set to 64"}},
        {"setoption name Threads value 64", {}},
        {"setoption name Drawscore value -20", {}},
        {"setoption name Ponder value false", {}},
        {"setoption name OwnBook value false", {}},
        {"setoption name table memory value 300", {}},
    };
    for (const Case& c : cases) {
        engine.send(c.command);
        Lines expected = c.reply;
        expected.push_back("readyok");
        EXPECT_EQ(ready(), expected) << c.command;
    }
    engine.send("uci");
    Lines options;
    ASSERT_TRUE(engine.waitForLine("uciok", SearchTimeout, &options));
    for (const char* line : {"option name Hash type spin default 1 min 1 max 16384",
                             "option name MultiPV type spin default 3 min 1 max 99",
                             "option name Book File type string default C:\\books\\my book.bin",
                             "option name OwnBook type check default false", "option name Ponder type check default true",
                             "option name Null Move pruning type check default false",
                             "option name Use Lmr type check default true",
                             "option name Threads type spin default 64 min 1 max 64",
                             "option name Drawscore type spin default -20 min -200 max 200",
                             "option name table memory type spin default 256 min 1 max 256"}) {
        EXPECT_EQ(std::count(options.begin(), options.end(), line), 1) << line;
    }
    // The engine still evaluates and searches with its new caches and table,
    // briefly: 64 threads share two cores here, in a sanitizer build too.
    engine.send("position startpos moves e2e4");
    engine.send("eval");
    EXPECT_TRUE(engine.waitForPrefix("info string eval "));
    engine.send("go depth 3");
    EXPECT_TRUE(isBestMove(untilBestmove().back()));
    quit();
}

class Bench : public testing::Test {
protected:
    // Runs "varnok3 bench <args>" and returns what follows the banner.
    static std::string run(const std::vector<std::string>& args) {
        std::vector<std::string> all{"bench"};
        all.insert(all.end(), args.begin(), args.end());
        EngineProcess engine(ENGINE_PATH, all);
        std::string output;
        for (std::optional<std::string> line; (line = engine.readLine(SearchTimeout));) output += *line + "\n";
        EXPECT_EQ(engine.waitExit(), 0);
        const std::size_t banner = output.find("32-bit by ");
        const std::size_t end = output.find('\n', banner);
        std::string rest = output.substr(end + 1);
        const std::string popcount = "using hardware POPCNT\n";
        if (startsWith(rest, popcount)) rest.erase(0, popcount.size());
        return rest;
    }
};

TEST_F(Bench, PrintsADepthLineOfFiftyDotsPerDepth) {
    const std::string output = run({"1", "6"});
    Lines lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 4u) << output;
    EXPECT_EQ(lines[0], "");
    EXPECT_TRUE(isBenchLine(lines[1], 5, false)) << lines[1];
    EXPECT_TRUE(isBenchLine(lines[2], 6, true)) << lines[2];
    EXPECT_EQ(lines[3], "");
}

TEST_F(Bench, EdgesOfItsArguments) {
    EXPECT_EQ(run({"1", "4"}), "\n\n");
    EXPECT_EQ(run({"1", "6", "0"}), "");
    // A thread count out of range is ignored, one in range searches with
    // that many threads; one depth, one repetition.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"0", "5"}, {"65", "5", "1"}, {"2", "5"}}) {
        const std::string output = run(args);
        ASSERT_GE(output.size(), 3u);
        EXPECT_EQ(output.front(), '\n');
        EXPECT_EQ(output.substr(output.size() - 2), "\n\n");
        EXPECT_TRUE(isBenchLine(output.substr(1, output.size() - 3), 5, false)) << output;
    }
}

}  // namespace
