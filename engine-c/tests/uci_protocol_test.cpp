// tovek under UCI, driven over its standard input and output as a GUI drives it.
#include <map>
#include <memory>

#include "tovek_process.h"

namespace tovek::testing {
namespace {

// Root of the depth-3 divide below: 48 root moves and 97862 leaves.
constexpr auto Kiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -";
// regex_match covers the whole line, so a scored info line must carry exactly these fields and a
// one-move pv.
constexpr auto InfoPattern = "info depth \\d+ score (cp|mate) -?\\d+ time \\d+ nodes \\d+ nps \\d+ pv [a-h][1-8][a-h][1-8][qrbn]?";

// Each test gets its own engine process: the member is constructed, and its banner checked, before
// SetUp switches it to UCI.
class Uci : public ::testing::Test {
protected:
    void SetUp() override {
        const Lines reply = engine.exchange("uci", "uciok");
        // Four lines: the two ids, the one option and the closing uciok, which exchange includes.
        ASSERT_EQ(reply.size(), 4u);
        EXPECT_EQ(reply[0], "id name Tovek 3 w32 UCI");
        EXPECT_EQ(reply[1], "id author the Tovek team");
        EXPECT_EQ(reply[2], "option name Hash type spin default 128 min 1 max 1024");
    }

    // Everything answered before "readyok" (which proves the earlier commands were handled).
    Lines until_ready() {
        Lines seen = engine.exchange("isready", "readyok");
        // Drops the readyok itself, so an empty result means the engine printed nothing else.
        seen.pop_back();
        return seen;
    }

    // The per-move counts of "go perft", checked for form and total.
    std::map<std::string, std::uint64_t> divide(int depth, std::uint64_t* total = nullptr) {
        // The move lines end at an empty line; reply holds it last, so the loop stops before it,
        // and the total comes on the line after.
        const Lines reply = engine.exchange("go perft " + std::to_string(depth), "", SearchTimeout);
        std::map<std::string, std::uint64_t> counts;
        std::uint64_t sum = 0;
        for (std::size_t i = 0; i + 1 < reply.size(); ++i) {
            const std::string& line = reply[i];
            EXPECT_TRUE(matches(line, "[a-h][1-8][a-h][1-8][qrbn]?: \\d+")) << line;
            const std::uint64_t count = std::stoull(line.substr(line.find(": ") + 2));
            // The key is the move text before the colon, e.g. "e2e4" from "e2e4: 20".
            counts[line.substr(0, line.find(':'))] = count;
            sum += count;
        }
        const auto last = engine.readLine();
        // The closing total must equal the sum of the per-move counts.
        EXPECT_EQ(last, "Nodes searched: " + std::to_string(sum));
        if (total) *total = sum;
        return counts;
    }

    // The lines of a search up to its best move.
    Lines search(const std::string& go, protocol::Millis timeout = SearchTimeout) {
        engine.send(go);
        Lines seen;
        // seen ends with the bestmove line, which callers read as back().
        EXPECT_TRUE(engine.waitForPrefix("bestmove ", timeout, &seen)) << go;
        return seen;
    }

    Tovek engine;
};

TEST_F(Uci, AnswersReadyAndQuitsCleanly) {
    // Nothing precedes readyok: the engine prints nothing unasked.
    EXPECT_EQ(until_ready(), Lines{});
    engine.send("quit");
    engine.expect_clean_exit();
}

TEST_F(Uci, IgnoresUnknownCommandsSilently) {
    // Commands are case-sensitive, so QUIT does not end the program; malformed perft depths, blank
    // lines and unsupported commands all give no output.
    for (const char* line : {"foo", "debug on", "ucinewgame", "stop", "ponderhit", "   ", "\t", "go perft 0",
                             "go perft x", "setoption name Clear Hash", "position", "QUIT"})
        engine.send(line);
    EXPECT_EQ(until_ready(), Lines{});
}

TEST_F(Uci, EndOfInputEndsTheProgram) {
    // Closing standard input must end the program with status 0 and nothing on standard error.
    engine.closeInput();
    engine.expect_clean_exit();
}

TEST_F(Uci, GoPerftListsEveryRootMoveAndTheTotalWithoutBestMove) {
    std::uint64_t total = 0;
    EXPECT_EQ(divide(3, &total).size(), 20u);
    // From the start position: 20 root moves and 8902 leaves at depth 3.
    EXPECT_EQ(total, 8902u);
    // A perft prints no bestmove, so nothing is left before readyok.
    EXPECT_EQ(until_ready(), Lines{}) << "no bestmove follows a perft";

    engine.send(std::string("position fen ") + Kiwipete);
    const auto counts = divide(3, &total);
    EXPECT_EQ(counts.size(), 48u);
    EXPECT_EQ(total, 97862u);
    // Both castlings are listed under the king's own move text.
    EXPECT_EQ(counts.at("e1g1"), 2059u);
    EXPECT_EQ(counts.at("e1c1"), 1887u);
}

// Each form must reach the position whose move list the divide of the
// position before names: a move's count at depth 2 is the leaf count of
// depth 1 after it.
TEST_F(Uci, PositionCommandsInEachForm) {
    struct Case {
        const char* setUp;
        const char* move;
    };
    const Case cases[] = {
        {"position startpos", "e2e4"},
        {"position startpos moves e2e4 c7c5", "g1f3"},
        {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 moves d2d4", "g8f6"},
        {"position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", "e1c1"},
        {"position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - moves a2a4", "b4a3"},
        {"position fen 8/PPP4k/8/8/8/8/4Kppp/8 w - -", "a7a8n"},
    };
    for (const Case& c : cases) {
        engine.send(c.setUp);
        // Worked example: after "position startpos" the depth-2 count of e2e4 is 20, Black's
        // replies, so after appending e2e4 the depth-1 total must also be 20.
        const auto counts = divide(2);
        ASSERT_TRUE(counts.contains(c.move)) << c.setUp;
        // Appends " moves " only when the set-up has no move list yet.
        engine.send(std::string(c.setUp) + (std::string(c.setUp).find(" moves ") == std::string::npos ? " moves " : " ") +
                    c.move);
        std::uint64_t after = 0;
        divide(1, &after);
        EXPECT_EQ(after, counts.at(c.move)) << c.setUp << " then " << c.move;
    }
}

TEST_F(Uci, AMoveThatIsNotPossibleEndsTheMoveList) {
    std::uint64_t total = 0;
    // e2e5 is no move; d7d5 after it must not be played either.
    engine.send("position startpos moves e2e4 e2e5 d7d5");
    // Only e2e4 is played; Black has 20 replies, d7d5 among them.
    const auto counts = divide(1, &total);
    EXPECT_EQ(total, 20u);
    EXPECT_TRUE(counts.contains("d7d5")) << "Black is still to move after e2e4";
    // A move that leaves the own king attacked is refused the same way.
    engine.send("position fen 4k3/8/8/8/8/8/r7/4K3 w - - moves e1e2 e1d1");
    // The rook on a2 covers the second rank, so e1e2 is refused and e1d1 after it ignored, leaving
    // White with Kd1 and Kf1.
    divide(1, &total);
    EXPECT_EQ(total, 2u) << "White still to move, with Kd1 and Kf1";
}

TEST_F(Uci, SearchesInEachClockForm) {
    // Black to move: the own clock is btime. With wtime it would think for minutes.
    engine.send("position startpos moves e2e4");
    // Black's 1000 ms must bound the search well within 20 s.
    Lines lines = search("go wtime 600000 btime 1000 winc 0 binc 0", 20s);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        // Every line before bestmove is an info line; scored ones must match InfoPattern in full.
        EXPECT_TRUE(lines[i].starts_with("info depth ")) << lines[i];
        if (lines[i].find(" score ") != std::string::npos) {
            EXPECT_TRUE(matches(lines[i], InfoPattern)) << lines[i];
        }
    }
    EXPECT_TRUE(matches(lines.back(), "bestmove [a-h][1-8][a-h][1-8]"));

    for (const char* go : {"go wtime 2000 btime 2000 movestogo 5", "go movetime 200",
                           "go wtime 1000 btime 1000 winc 100 binc 100 movestogo 1"}) {
        lines = search(go, 20s);
        EXPECT_TRUE(matches(lines.back(), "bestmove [a-h][1-8][a-h][1-8]")) << go;
    }
}

TEST_F(Uci, DepthLimitEndsTheSearch) {
    engine.send("position startpos");
    Lines lines = search("go depth 4");
    // The depth-4 iteration is announced once, no deeper one starts, and its scored line comes
    // right before bestmove.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "info depth 4"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "info depth 5"), 0);
    EXPECT_TRUE(matches(lines[lines.size() - 2], "info depth 4 score cp -?\\d+ .*")) << lines[lines.size() - 2];

    lines = search("go depth 0");
    // Depth 0 gives the bestmove line alone.
    EXPECT_EQ(lines.size(), 1u) << "depth 0 answers without searching";
}

TEST_F(Uci, StopAndIsreadyDuringAnInfiniteSearch) {
    // A bare "go" must run like "go infinite": no bestmove until stop.
    for (const char* go : {"go infinite", "go"}) {
        engine.send("position startpos");
        engine.send(go);
        Lines seen;
        ASSERT_TRUE(engine.waitForPrefix("info depth 3 ", SearchTimeout, &seen));
        engine.send("isready");
        // readyok must arrive while the search continues, with no bestmove among the lines so far.
        ASSERT_TRUE(engine.waitForLine("readyok", SearchTimeout, &seen)) << "isready is answered during a search";
        for (const std::string& line : seen) EXPECT_FALSE(line.starts_with("bestmove")) << go;
        engine.send("stop");
        const auto best = engine.waitForPrefix("bestmove ", SearchTimeout);
        ASSERT_TRUE(best);
        EXPECT_TRUE(matches(*best, "bestmove [a-h][1-8][a-h][1-8]")) << go;
    }
    // After both stops, nothing remains unanswered.
    EXPECT_EQ(until_ready(), Lines{});
}

TEST_F(Uci, QuitDuringASearchAnswersTheSearchFirst) {
    engine.send("go infinite");
    ASSERT_TRUE(engine.waitForPrefix("info depth 2 ", SearchTimeout));
    // quit during a search: the bestmove comes first, then a clean exit.
    engine.send("quit");
    EXPECT_TRUE(engine.waitForPrefix("bestmove ", SearchTimeout));
    engine.expect_clean_exit();
}

// As a piped command list ends: the search ends as "stop" would end it, with
// one answer, and the program then ends.
TEST_F(Uci, EndOfInputDuringASearchAnswersOnceAndEnds) {
    const char* const goes[] = {"go infinite", "go depth 40"};
    std::vector<std::unique_ptr<Tovek>> piped;
    // Both engines are fed before either is read, so their searches run at the same time.
    for (const char* go : goes) {
        piped.push_back(std::make_unique<Tovek>());
        piped.back()->send("uci");
        piped.back()->send("position startpos moves e2e4");
        piped.back()->send(go);
    }
    for (std::size_t i = 0; i < piped.size(); ++i) {
        Tovek& engine = *piped[i];
        ASSERT_TRUE(engine.waitForPrefix("info depth 2 ", SearchTimeout)) << goes[i];
        // Input is closed only after depth 2 is reported, so the end of input arrives mid-search.
        engine.closeInput();
    }
    for (std::size_t i = 0; i < piped.size(); ++i) {
        Tovek& engine = *piped[i];
        Lines rest;
        while (auto line = engine.readLine(SearchTimeout)) rest.push_back(*line);
        // Exactly one bestmove, and it is the last line.
        EXPECT_EQ(std::count_if(rest.begin(), rest.end(), [](const std::string& l) { return l.starts_with("bestmove "); }), 1)
            << goes[i];
        ASSERT_FALSE(rest.empty());
        EXPECT_TRUE(matches(rest.back(), "bestmove [a-h][1-8][a-h][1-8]")) << goes[i];
        engine.expect_clean_exit();
    }
}

TEST_F(Uci, NoLegalMoveAnswersTheNullMove) {
    // Stalemate and checkmate both answer the null move 0000 with no info lines.
    engine.send("position fen 7k/5Q2/6K1/8/8/8/8/8 b - -");  // stalemate
    EXPECT_EQ(search("go wtime 1000 btime 1000"), Lines{"bestmove 0000"});
    engine.send("position startpos moves f2f3 e7e5 g2g4 d8h4");  // mate
    EXPECT_EQ(search("go depth 5"), Lines{"bestmove 0000"});
}

TEST_F(Uci, OneLegalMoveUnderAClockIsPlayedAtOnce) {
    // Black's rook on b2 covers a2 and b1, so Kxb2 is White's one legal move, played without
    // thinking lines.
    engine.send("position fen k7/8/8/8/8/8/1r6/K7 w - -");
    EXPECT_EQ(search("go wtime 60000 btime 60000"), Lines{"bestmove a1b2"}) << "no thinking lines";
}

TEST_F(Uci, SetoptionResizesTheHashTable) {
    engine.send("setoption name Hash value 16");
    engine.send("setoption name hash value 2000");
    // 70000 wraps to 70000 − 65536 = 4464; 2000 passes although the announced max is 1024,
    // lowercase "hash" is accepted and Threads gives no reply.
    engine.send("setoption name Hash value 70000");  // kept as a 16-bit number
    engine.send("setoption name Threads value 4");
    EXPECT_EQ(until_ready(), (Lines{"info string hash 16", "info string hash 2000", "info string hash 4464"}));
    // The engine still searches with the resized table.
    engine.send("setoption name Hash value 1");
    engine.send("position startpos");
    // A search after resizing to 1 still finishes with a bestmove.
    EXPECT_TRUE(matches(search("go depth 6").back(), "bestmove [a-h][1-8][a-h][1-8]"));
}

TEST_F(Uci, OddPositionsDoNotBreakTheEngine) {
    // An empty FEN, a board without kings, text that is no FEN, castling and en-passant rights
    // without the pieces, and an empty move list must each still answer a bestmove.
    for (const char* setUp : {"position fen", "position fen 8/8/8/8/8/8/8/8 w - -", "position fen garbage",
                              "position fen 4k3/8/8/8/8/8/8/4K3 w KQkq e3", "position startpos moves"}) {
        engine.send(setUp);
        const Lines lines = search("go depth 3");
        EXPECT_TRUE(lines.back().starts_with("bestmove ")) << setUp;
    }
    EXPECT_EQ(until_ready(), Lines{});
}

}  // namespace
}  // namespace tovek::testing
