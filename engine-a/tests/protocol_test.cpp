// Drives the built varnok3 over standard input and output as a GUI does.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine_process.h"
#include "perft_suite.h"

namespace {

using protocol::EngineProcess;
using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

constexpr auto Banner = "Varnok 3.0 32-bit by the Varnok team";

// Reads the banner: its first line, and the POPCNT line exactly when the processor has the instruction.
void expectBanner(EngineProcess& engine) {
    EXPECT_EQ(engine.readLine(), Banner);
    if (__builtin_cpu_supports("popcnt")) {
        EXPECT_EQ(engine.readLine(), "using hardware POPCNT");
    }
}

// Lines up to and including "readyok": a sync point that proves every earlier
// command has been handled.
Lines linesUntilReady(EngineProcess& engine) {
    EXPECT_TRUE(engine.send("isready"));
    Lines seen;
    EXPECT_TRUE(engine.waitForLine("readyok", protocol::DefaultTimeout, &seen));
    return seen;
}

// Sends "go perft <depth>" and returns the reply up to "Nodes searched".
Lines perftReply(EngineProcess& engine, int depth, protocol::Millis timeout = 60s) {
    engine.send("go perft " + std::to_string(depth));
    Lines seen;
    EXPECT_TRUE(engine.waitForPrefix("Nodes searched: ", timeout, &seen)) << "no perft reply";
    return seen;
}

class Engine : public testing::Test {
protected:
    void SetUp() override { expectBanner(engine); }
    void expectCleanQuit() {
        engine.send("quit");
        EXPECT_EQ(engine.waitExit(), 0);
    }
    EngineProcess engine{ENGINE_PATH};
};

TEST_F(Engine, HandshakeAndQuit) {
    engine.send("uci");
    Lines seen;
    ASSERT_TRUE(engine.waitForLine("uciok", protocol::DefaultTimeout, &seen));
    ASSERT_GE(seen.size(), 3u);
    const auto id = std::find(seen.begin(), seen.end(), "id name Varnok 3.0 32-bit ");
    ASSERT_NE(id, seen.end()) << "the id line ends in a blank";
    EXPECT_EQ(*(id + 1), "id author the Varnok team");
    EXPECT_EQ(linesUntilReady(engine).back(), "readyok");
    expectCleanQuit();
    EXPECT_EQ(engine.errorOutput(), "");
}

TEST_F(Engine, IgnoresUnknownAndIdleCommandsSilently) {
    for (const char* line : {"foo bar", "ucinewgame", "stop", "ponderhit", "go perft", "go perft 0", "go perft x", "UCI",
                             "isreadyx", "\t", "go perft 1 extra"}) {
        engine.send(line);
    }
    const Lines seen = linesUntilReady(engine);
    // Only the last line, a valid perft, may answer before readyok.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "a2a3: 1");
    EXPECT_EQ(seen[seen.size() - 2], "Nodes searched: 20");
    expectCleanQuit();
}

TEST_F(Engine, DropsLinesThatStartWithAByteAboveAsciiAndCutsAtLineEnds) {
    engine.sendRaw("\xC3\xA9isready\n");
    engine.sendRaw("isready\r\n");
    engine.sendRaw("isready\fgarbage\n");
    Lines seen;
    ASSERT_TRUE(engine.waitForLine("readyok", protocol::DefaultTimeout, &seen));
    ASSERT_TRUE(engine.waitForLine("readyok", protocol::DefaultTimeout, &seen));
    EXPECT_EQ(seen, (Lines{"readyok", "readyok"}));
    EXPECT_EQ(linesUntilReady(engine), Lines{"readyok"});
    expectCleanQuit();
}

TEST_F(Engine, PerftReplyListsRootMovesThenTheTotal) {
    engine.send("position startpos");
    const Lines reply = perftReply(engine, 2);
    ASSERT_EQ(reply.size(), 22u);
    EXPECT_EQ(reply[0], "a2a3: 20");
    EXPECT_EQ(reply[8], "b1a3: 20");
    EXPECT_EQ(reply[19], "h2h4: 20");
    EXPECT_EQ(reply[20], "");
    EXPECT_EQ(reply[21], "Nodes searched: 400");
    expectCleanQuit();
}

// A count far too deep to finish keeps reading its input: "isready" is
// answered, "go" dropped, "stop" ends the count without a total, and "quit"
// ends the program.
TEST_F(Engine, DeepPerftAnswersIsreadyStopAndQuit) {
    engine.send("position startpos");
    engine.send("go perft 10");
    engine.send("go depth 1");
    const Lines during = linesUntilReady(engine);
    EXPECT_EQ(during, Lines{"readyok"});
    engine.send("stop");
    const Lines after = linesUntilReady(engine);
    // Whatever was counted in full is listed, "<move>: <count>", and no total.
    for (std::size_t i = 0; i + 1 < after.size(); ++i) {
        EXPECT_NE(after[i].find(": "), std::string::npos) << after[i];
        EXPECT_NE(after[i].rfind("Nodes searched", 0), 0u) << after[i];
    }
    // Idle again: the next count runs to its end.
    EXPECT_EQ(perftReply(engine, 2).back(), "Nodes searched: 400");
    engine.send("go perft 10");
    linesUntilReady(engine);
    expectCleanQuit();
}

TEST_F(Engine, PositionForms) {
    struct Case {
        const char* command;
        const char* nodes;  // perft 1 of the position set up
    };
    const Case cases[] = {
        {"position startpos", "Nodes searched: 20"},
        {"position startpos moves e2e4 e7e5 g1f3", "Nodes searched: 29"},
        {"position startpos moves E2E4", "Nodes searched: 20"},
        {"position fen 8/8/8/8/8/8/8/K6k w - - 0 1 moves a1a2", "Nodes searched: 3"},
        {"position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", "Nodes searched: 48"},
        {"position fen 4k3/8/8/3pP3/8/8/8/4K3 w - d6 12 40 moves", "Nodes searched: 7"},
        // A move that matches nothing is not played, and nor is the rest.
        {"position startpos moves e2e4 e2e5 e7e5", "Nodes searched: 20"},
        {"position startpos moves e2e4 e7e5 e1e2 e8e7 e2e1 e7e8 e1e2 e8e7 e2e1 e7e8", "Nodes searched: 29"},
    };
    for (const Case& c : cases) {
        engine.send(c.command);
        const Lines reply = perftReply(engine, 1);
        ASSERT_FALSE(reply.empty());
        EXPECT_EQ(reply.back(), c.nodes) << c.command;
    }
    // Before any "position" the start position is set.
    EngineProcess fresh(ENGINE_PATH);
    expectBanner(fresh);
    EXPECT_EQ(perftReply(fresh, 3).back(), "Nodes searched: 8902");
    expectCleanQuit();
}

// The score of the "info string eval <n>" line that "eval" answers with.
std::optional<int> evalReply(EngineProcess& engine) {
    engine.send("eval");
    const auto line = engine.waitForPrefix("info string eval ");
    if (!line) return std::nullopt;
    return std::stoi(line->substr(std::string("info string eval ").size()));
}

TEST_F(Engine, EvalPrintsTheStaticEvaluationAndNothingElse) {
    engine.send("position startpos");
    engine.send("eval");
    EXPECT_EQ(linesUntilReady(engine), (Lines{"info string eval 12", "readyok"}));
    engine.send("position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1");
    engine.send("eval");
    EXPECT_EQ(linesUntilReady(engine), (Lines{"info string eval 12", "readyok"}));
    // Bare kings are a dead draw.
    engine.send("position fen 4k3/8/8/8/8/8/8/4K3 w - -");
    EXPECT_EQ(evalReply(engine), 0);
    expectCleanQuit();
}

// The same move on the board flipped top to bottom, made by the other colour.
std::string mirroredMove(std::string move) {
    move[1] = char('1' + '8' - move[1]);
    move[3] = char('1' + '8' - move[3]);
    return move;
}

// Random games, each played beside its colour-mirrored twin (the start
// position with Black to move and every move flipped): both sides of each
// pair must get the same score.
TEST_F(Engine, EvalGivesEveryPositionOfARandomGameAndItsMirrorTheSameScore) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("random seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    int compared = 0;
    for (int game = 0; game < 4; ++game) {
        std::string moves, mirrored;
        for (int ply = 0; ply < 80; ++ply) {
            engine.send("position startpos moves" + moves);
            Lines legal = perftReply(engine, 1);
            ASSERT_GE(legal.size(), 2u);
            legal.resize(legal.size() - 2);
            const std::optional<int> score = evalReply(engine);
            engine.send("position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - moves" + mirrored);
            const std::optional<int> mirroredScore = evalReply(engine);
            ASSERT_TRUE(score && mirroredScore);
            ASSERT_EQ(*score, *mirroredScore) << "position startpos moves" << moves;
            ++compared;
            if (legal.empty()) break;
            const std::string& pick = legal[rng() % legal.size()];
            const std::string move = pick.substr(0, pick.find(':'));
            moves.append(" ").append(move);
            mirrored.append(" ").append(mirroredMove(move));
        }
    }
    EXPECT_GT(compared, 100);
    expectCleanQuit();
}

TEST(EngineErrors, MalformedPositionEndsTheProcessWithStatusOne) {
    struct Case {
        const char* line;
        const char* error;
    };
    const Case cases[] = {
        {"position", "Error here!\n"},
        {"position foo", "Error here!\n"},
        {"position Startpos", "Error here!\n"},
        {"position fen", "Error here!\n"},
        {"position fen 8/8/8/8/8/8/8/K6k w", "Error here!\n"},
        {"position fen 8/8/8/8/8/8/8/K6k w moves a1a2", "Error here!\n"},
        {"position fen 8/8/8/8/8/8/8/K6k x - - 0 1", "Error in ctm for fen \"8/8/8/8/8/8/8/K6k x - -\""},
    };
    for (const Case& c : cases) {
        EngineProcess engine(ENGINE_PATH);
        engine.send(c.line);
        // Start-up alone may take many seconds under a sanitizer on a busy machine.
        EXPECT_EQ(engine.waitExit(60s), 1) << c.line;
        EXPECT_EQ(engine.errorOutput(), c.error) << c.line;
    }
}

TEST(EngineEnd, EndOfInputEndsCleanlyAfterTheQueuedLines) {
    EngineProcess engine(ENGINE_PATH);
    engine.sendRaw("position startpos moves d2d4\ngo perft 3\n");
    engine.closeInput();
    Lines seen;
    EXPECT_TRUE(engine.waitForPrefix("Nodes searched: ", 60s, &seen));
    EXPECT_EQ(seen.back(), "Nodes searched: 12435");
    EXPECT_EQ(engine.waitExit(), 0);
}

TEST(EngineEnd, LinesBeforeQuitAreStillAnswered) {
    EngineProcess engine(ENGINE_PATH);
    engine.sendRaw("isready\ngo perft 2\nquit\nisready\n");
    Lines seen;
    EXPECT_TRUE(engine.waitForPrefix("Nodes searched: ", 60s, &seen));
    EXPECT_EQ(seen.back(), "Nodes searched: 400");
    EXPECT_EQ(engine.waitExit(), 0);
    // Nothing after "quit" is handled.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "readyok"), 1);
    EXPECT_TRUE(engine.drain(300ms).empty());
}

TEST(EngineEnd, AnyLineStartingWithQuitEnds) {
    EngineProcess engine(ENGINE_PATH);
    engine.send("quitnow");
    EXPECT_EQ(engine.waitExit(60s), 0);
}

TEST(EngineLimits, OverlongLinesAndHugeMoveListsAreSurvived) {
    EngineProcess engine(ENGINE_PATH);
    expectBanner(engine);
    engine.sendRaw(std::string(200000, 'x') + "\n");
    engine.sendRaw("position startpos moves " + std::string(100000, 'a') + "\n");
    std::string shuffle = "position startpos moves";
    for (int i = 0; i < 3000; ++i) shuffle += i % 4 == 0 ? " g1f3" : i % 4 == 1 ? " g8f6" : i % 4 == 2 ? " f3g1" : " f6g8";
    engine.send(shuffle);
    // 2047 moves fit: the last one played is f3g1, so black is to move.
    const Lines reply = perftReply(engine, 1);
    ASSERT_FALSE(reply.empty());
    EXPECT_EQ(reply.back(), "Nodes searched: 22");
    engine.send("quit");
    EXPECT_EQ(engine.waitExit(), 0);
}

TEST(EnginePerft, PublishedCountsThroughGoPerft) {
    EngineProcess engine(ENGINE_PATH);
    expectBanner(engine);
    for (const auto& c : protocol::loadPerftSuite(protocol::testDataDir() + "/perft-published.epd")) {
        engine.send("position fen " + c.fen);
        for (const auto& [depth, count] : c.counts) {
            if (count > PROTOCOL_PERFT_MAX_LEAVES) continue;
            const Lines reply = perftReply(engine, depth, 300s);
            ASSERT_FALSE(reply.empty());
            EXPECT_EQ(reply.back(), "Nodes searched: " + std::to_string(count)) << c.fen << " depth " << depth;
        }
    }
    engine.send("quit");
    EXPECT_EQ(engine.waitExit(), 0);
}

}  // namespace
