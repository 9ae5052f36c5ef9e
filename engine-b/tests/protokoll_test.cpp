// Protocol tests: the real halveric driven over its standard input and output
// as a GUI drives it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/angriffe.h"
#include "board/spielende.h"
#include "board/zugtext.h"
#include "engine_process.h"

using namespace std::chrono_literals;
using protocol::EngineProcess;

namespace {

const std::vector<std::string> Optionsliste = {
    "option name Hash type spin default 3 min 1 max 1000",
    "option name Ponder type check default true",
    "option name OwnBook type check default true",
    "option name Clear Hash type button",
    "option name MultiPV type spin default 1 min 1 max 10",
    "option name MultiPV_Score type spin default 0 min 0 max 1000",
    "option name UCI_Chess960 type check default false",
    "option name BookFile type string default Halveric.opn",
    "option name UCI_Opponent type string default none none human none",
    "option name BitbaseCache type spin default 0 min 0 max 100",
    "option name BitbasePath type string default .",
    "option name NumberOfProcessors type spin default 1 min 1 max 24",
    "option name TimeLogfile type string default nul:",
};

// Starts halveric and completes the "uci" handshake.
struct Halveric {
    EngineProcess p;
    std::vector<std::string> handschlag;

    explicit Halveric(std::vector<std::string> argumente = {"--Rnd"}) : p(ENGINE_PATH, argumente) {
        p.send("uci");
        p.waitForLine("uciok", protocol::DefaultTimeout, &handschlag);
    }

    // The leaf count of "perft depth N" (N at most 64) in the current position.
    // Counts run in order behind earlier ones, whose lines come first (a huge
    // table takes long to clear), so wait generously for this depth's line.
    std::string perft(int tiefe) {
        p.send("perft depth " + std::to_string(tiefe));
        auto zeile = p.waitForPrefix("info depth " + std::to_string(std::min(tiefe, 64)) + " ", 60s);
        return zeile ? zeile->substr(zeile->rfind(' ') + 1) : "no answer";
    }

    void bereit() {
        p.send("isready");
        ASSERT_TRUE(p.waitForLine("readyok")) << "engine stopped answering";
    }
};

bool beginntMit(const std::string& s, const std::string& anfang) { return s.rfind(anfang, 0) == 0; }

}  // namespace

TEST(Handschlag, UciListsEveryOptionInOrder) {
    Halveric h(std::vector<std::string>{});
    ASSERT_GE(h.handschlag.size(), 3u);
    EXPECT_EQ(h.handschlag[0].rfind("id name Halveric ", 0), 0u);
    EXPECT_EQ(h.handschlag[1].rfind("id author ", 0), 0u);
    std::vector<std::string> optionen(h.handschlag.begin() + 2, h.handschlag.end() - 1);
    EXPECT_EQ(optionen, Optionsliste);
    EXPECT_EQ(h.handschlag.back(), "uciok");
    h.bereit();
}

TEST(Handschlag, RandomSearcherHasNoOptionsAndBadArgumentsAreReported) {
    Halveric h({"--Rnd", "--Quatsch", "--Rnd"});
    EXPECT_EQ(h.handschlag.size(), 3u) << "two id lines and uciok";
    h.bereit();
    h.p.send("quit");
    EXPECT_EQ(h.p.waitExit(), 0);
    EXPECT_EQ(h.p.errorOutput(), "illegal command line argument argv[2] = \"--Quatsch\"\n");
}

TEST(Handschlag, WrongFirstWordThenUci) {
    EngineProcess p(ENGINE_PATH, {"--Rnd"});
    p.send("isready");
    p.send("   ");
    p.send("ucinewgame");
    p.send("uci");
    std::vector<std::string> gesehen;
    ASSERT_TRUE(p.waitForLine("uciok", protocol::DefaultTimeout, &gesehen));
    EXPECT_EQ(gesehen.front().rfind("id name", 0), 0u) << "nothing was answered before uci";
    p.send("quit");
    EXPECT_EQ(p.waitExit(), 0);
    EXPECT_EQ(p.errorOutput(), "'uci' or 'xboard' expected\n'uci' or 'xboard' expected\n");
}

TEST(Handschlag, UcitestWritesTimingLinesInsteadOfBestmove) {
    EngineProcess p(ENGINE_PATH, {"--Rnd"});
    p.send("ucitest");
    p.send("isready");
    std::vector<std::string> gesehen;
    ASSERT_TRUE(p.waitForLine("readyok", protocol::DefaultTimeout, &gesehen));
    EXPECT_EQ(gesehen.size(), 1u) << "no id lines and no uciok";
    p.send("go movetime 10");
    p.send("go movetime 10");
    for (int i = 1; i <= 2; ++i) {
        auto zeile = p.readLine();
        ASSERT_TRUE(zeile);
        // "%3d %12.3f %12.3f %12.3f": count, seconds, their sum, geometric mean.
        EXPECT_EQ(zeile->substr(0, 3), "  " + std::to_string(i)) << *zeile;
        EXPECT_EQ(zeile->size(), 3u + 3 * 13) << *zeile;
    }
    p.send("isready");
    EXPECT_EQ(p.readLine(), "readyok") << "no bestmove under ucitest";
}

TEST(Setoption, EveryRule) {
    Halveric h(std::vector<std::string>{});
    h.p.send("debug on");
    const std::vector<std::pair<std::string, std::string>> faelle = {
        {"setoption name MultiPV_Score value 250", "MultiPV_Score = 250"},  // longest prefix wins
        {"setoption name MultiPV value 4", "MultiPV = 4"},
        {"setoption name Hash value 5000", "Hash = 1000"},  // clamped into min ... max
        {"setoption name Hash value 0", "Hash = 1"},
        {"setoption name Hash value -99999999999999999999", "Hash = 1"},
        {"setoption  name   Hash   value  77", "Hash = 77"},
        {"setoption name Hash value abc", "Hash = 77"},  // unreadable: unchanged
        {"setoption name Clear Hash", "Clear Hash = true"},  // a button needs no value
        {"setoption name Ponder value yes", "Ponder = true"},  // neither true nor false: unchanged
        {"setoption name Ponder value false", "Ponder = false"},
        {"setoption name OwnBook value falsehood", "OwnBook = false"},  // only the beginning counts
        {"setoption name BookFile value  mein buch.opn   ", "BookFile = mein buch.opn"},
        {"setoption name NoOutput value true", "NoOutput = true"},  // accepted though not listed
        {"setoption name Resign value 100", "Resign = 400"},
        {"setoption name UCI_Chess960 value true", "UCI_Chess960 = true"},
    };
    for (const auto& [zeile, echo] : faelle) {
        h.p.send(zeile);
        EXPECT_EQ(h.p.readLine(), "info string option " + echo) << zeile;
    }
    // Lines that name no option, or are not setoption lines, are ignored without a word.
    for (const char* zeile : {"setoption name hash value 5", "setoption name Nichts value 1", "setoption value 1",
                              "setoptionname Hash value 5", "setoption name"})
        h.p.send(zeile);
    h.p.send("debug off");
    h.p.send("setoption name Hash value 9");
    h.p.send("isready");
    EXPECT_EQ(h.p.readLine(), "readyok") << "nothing else was written";
}

TEST(Setoption, LongValuesAreCutAt256Characters) {
    Halveric h(std::vector<std::string>{});
    h.p.send("debug on");
    h.p.send("setoption name BitbasePath value " + std::string(300, 'x'));
    EXPECT_EQ(h.p.readLine(), "info string option BitbasePath = " + std::string(256, 'x'));
}

TEST(Position, CommandsAndErrors) {
    Halveric h;
    // Each case: the command, then the leaf count at depth 2 of the position it leaves.
    const std::vector<std::pair<std::string, std::string>> faelle = {
        {"position startpos", "400"},
        {"position startpos moves e2e4 e7e5", "835"},
        {"position startpos moves e2e4 e7e5 e1e8 g1f3", "835"},  // the illegal third move stops the list
        {"position startpos moves e2e4 zz99 e7e5", "600"},
        {"position fen rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", "600"},
        {"position fen 8/8/8/8/8/8/8/8 w - - 0 1", "400"},  // illegal FEN: the start position
        {"position startpos moves d2d4", "560"},
        {"position nonsense", "560"},  // neither startpos nor fen: unchanged
        {"position Chess960", "560"},  // without a number: unchanged
        {"position Chess960 518", "400"},
        {"position Chess960 518 moves e2e4", "600"},
        {"position fen 4k3/pppppppp/pppppppp/8/8/8/8/4K3 w - - 0 1", "400"},  // sixteen pawns
        {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq", "400"},
        {"position fen rnbqkbnr/pppppppp/8/8", "400"},  // truncated
        {"position fen 4k3/8/8/8/8/8/8/4K3 w - - 0 1 moves e1e2 e8e7", "64"},
        {"position fen 8/8/8/8/8/8/8/8 w - - moves e2e4", "400"},  // moves after a rejected FEN are not played
        {"position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1", "862"},
        {"position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 O-O", "862"},
        {"position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1h1", "862"},
        {"position fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7a8n", "35"},
        {"position fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7a8qxyz", "78"},  // at most five characters
    };
    for (const auto& [zeile, anzahl] : faelle) {
        h.p.send(zeile);
        EXPECT_EQ(h.perft(2), anzahl) << zeile;
    }
    h.bereit();
}

TEST(Position, RefusedPositionsAreReportedOtherErrorsAreSilent) {
    Halveric h;
    // A position the engine cannot take is reported, and "go" answers no move
    // rather than a move of some other position.
    for (const auto& [zeile, grund] : std::vector<std::pair<std::string, std::string>>{
             {"position fen 8/8/8 w - -", "illegal FEN string: 8/8/8 w - -"},
             {"position", "'position' without 'startpos' and without 'fen'"},
             {"position Chess960 moves e2e4", "'position Chess960' without number"},
         }) {
        h.p.send("position startpos moves e2e4");
        h.p.send(zeile);
        EXPECT_EQ(h.p.readLine(), "info string position refused: " + grund) << zeile;
        h.p.send("go depth 1");
        EXPECT_EQ(h.p.readLine(), "info string no position to search: the last 'position' command was refused");
        EXPECT_EQ(h.p.readLine(), "bestmove 0000") << zeile;
    }
    // An illegal move and a perft without depth stay silent under UCI.
    h.p.send("position startpos moves e2e4 e7e5 e1e8");
    h.p.send("perft");
    h.bereit();
    h.p.send("isready");
    EXPECT_EQ(h.p.readLine(), "readyok");
    h.p.send("go depth 1");
    EXPECT_NE(h.p.waitForPrefix("bestmove "), "bestmove 0000") << "the moves before the illegal one stay made";
}

TEST(Position, OddButReadablePositionsAreAccepted) {
    Halveric h;
    // Pawns on their first or last rank, the side not to move in check, a
    // castling right whose king left its rank (dropped): each reads, with its
    // legal moves and never a king capture.
    for (const auto& [fen, anzahl] : std::vector<std::pair<std::string, std::string>>{
             {"P3k3/8/8/8/8/8/8/4K3 w - - 0 1", "5"},
             {"4k2R/8/8/8/8/8/8/4K3 w - - 0 1", "14"},
             {"4k3/8/8/8/8/8/4K3/R6R w K - 0 1", "34"},
         }) {
        h.p.send("position fen " + fen);
        EXPECT_EQ(h.perft(1), anzahl) << fen;
    }
}

TEST(Perft, StopAndQuitEndADeepCount) {
    Halveric h;
    h.p.send("perft depth 64");
    h.bereit();  // read and answered while the count runs
    h.p.send("stop");
    EXPECT_EQ(h.p.readLine(), "info string perft stopped");
    EXPECT_EQ(h.perft(2), "400") << "the next count runs in full";
    // A count read before a "stop" is over even if it had to wait to begin.
    h.p.send("perft depth 64");
    h.p.send("perft depth 64 divide");
    h.p.send("stop");
    EXPECT_EQ(h.p.readLine(), "info string perft stopped");
    EXPECT_EQ(h.p.readLine(), "info string perft stopped");
    h.p.send("perft depth 64");
    h.p.send("quit");
    EXPECT_EQ(h.p.waitExit(), 0);
}

TEST(Perft, EndOfInputLetsTheCountFinish) {
    // A piped command list ends with the input; the count still gives its total.
    Halveric h;
    h.p.send("position startpos moves e2e4");
    h.p.send("perft depth 4");
    h.p.closeInput();
    EXPECT_TRUE(h.p.waitForPrefix("info depth 4 ", 60s));
    EXPECT_EQ(h.p.waitExit(60s), 0);
}

TEST(Perft, DivideListsEveryRootMoveAndTheTotal) {
    Halveric h;
    h.p.send("position startpos moves e2e4");
    h.p.send("perft Hash 4 depth 3 divide");
    std::vector<std::string> gesehen;
    auto ende = h.p.waitForPrefix("info depth", protocol::DefaultTimeout, &gesehen);
    ASSERT_TRUE(ende);
    EXPECT_TRUE(beginntMit(*ende, "info depth 3 time ")) << *ende;
    EXPECT_TRUE(ende->ends_with(" nodes 13160")) << *ende;
    ASSERT_EQ(gesehen.size(), 21u);
    std::uint64_t summe = 0;
    for (std::size_t i = 0; i + 1 < gesehen.size(); ++i) {
        EXPECT_TRUE(beginntMit(gesehen[i], "info move ")) << gesehen[i];
        EXPECT_NE(gesehen[i].find(" depth 2 time "), std::string::npos) << gesehen[i];
        EXPECT_EQ(gesehen[i].find("  "), std::string::npos) << "runs of spaces are squeezed";
        summe += std::stoull(gesehen[i].substr(gesehen[i].rfind(' ') + 1));
    }
    EXPECT_EQ(summe, 13160u);
}

TEST(BadInput, NeverCrashesOrHangs) {
    Halveric h;
    const std::string lang(100000, 'e');
    for (const std::string& zeile : {
             lang,
             "position startpos moves " + std::string(60000, 'a'),
             "position fen " + lang,
             "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 moves " + lang,
             std::string("position fen kkkkkkkk/kkkkkkkk/8/8/8/8/QQQQQQQQ/QQQQQQQQ w - -"),
             std::string("position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 99999999999999999999 -5"),
             std::string("position startpos moves e2e4 \x01\x7f\xff e7e5"),
             std::string("position Chess960 -1"),
             std::string("position Chess960 99999999999999999999999"),
             std::string("go wtime 99999999999999999999999 btime -99999999999999999999 movestogo -5 winc 99999999999999999999"),
             std::string("go depth 99999999999 mate 99999999999 nodes 99999999999999999999999"),
             std::string("go movetime -1"),
             std::string("go searchmoves xx yy zz"),
             std::string("go wtime"),
             std::string("perft depth -99999999999999999999"),
             std::string("perft depth 2 Hash 99999999999999999999999"),
             std::string("perft depth 2 Hash -5 divide"),
             std::string("setoption name UCI_Opponent value ") + lang,
         }) {
        h.p.send(zeile);
        h.bereit();
    }
    h.p.send("position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
    EXPECT_EQ(h.perft(99999), "0") << "stalemate: nothing to count, however deep";
    h.p.send("go wtime 99999999999999999999999");
    EXPECT_EQ(h.p.waitForPrefix("bestmove"), "bestmove 0000");
    h.p.send("quit");
    EXPECT_EQ(h.p.waitExit(), 0);
}

TEST(BadInput, LineLongerThanTheBufferIsReadInPieces) {
    Halveric h;
    // 40000 characters fill the buffer exactly; the rest ("isready") arrives as a line of its own.
    h.p.send(std::string(40000, ' ') + "isready");
    EXPECT_EQ(h.p.readLine(), "readyok");
}
