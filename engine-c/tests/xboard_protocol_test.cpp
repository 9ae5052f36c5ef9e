// tovek under xboard (protocol version 2), driven as a GUI drives it.
#include "tovek_process.h"

namespace tovek::testing {
namespace {

constexpr auto MovePattern = "move [a-h][1-8][a-h][1-8][qrbn]?";

class Xboard : public ::testing::Test {
protected:
    void SetUp() override { engine.send("xboard"); }

    // Lines before the answer to a ping: everything earlier has been handled.
    Lines until_pong() {
        const std::string id = std::to_string(++pings_);
        Lines seen = engine.exchange("ping " + id, "pong " + id, SearchTimeout);
        seen.pop_back();
        return seen;
    }

    // Sends commands (the last one makes the engine move) and returns the
    // lines up to and including its move.
    Lines engine_move(std::initializer_list<const char*> commands) {
        for (const char* c : commands) engine.send(c);
        Lines seen;
        EXPECT_TRUE(engine.waitForPrefix("move ", SearchTimeout, &seen));
        return seen;
    }

    Tovek engine;
    int pings_ = 0;
};

TEST_F(Xboard, Protover2AnnouncesTheFeatures) {
    engine.send("protover 2");
    const Lines expected = {
        "feature myname=\"Tovek 3 w32\"", "feature ping=1",     "feature setboard=1",
        "feature playother=1",            "feature draw=0",     "feature analyze=1",
        "feature variants=\"normal\"",    "feature name=0",     "feature done=1",
    };
    for (const std::string& line : expected) EXPECT_EQ(engine.readLine(), line);
    for (const char* c : {"accepted ping", "rejected name", "random", "hard", "easy", "computer", "otim 500",
                          "result 1-0 {x}", "hint", "bk", "draw", "?", "."})
        engine.send(c);
    EXPECT_EQ(until_pong(), Lines{}) << "ignored commands answer nothing";
    engine.send("quit");
    engine.expect_clean_exit();
}

TEST_F(Xboard, PlaysAFullGameInForceAndGoMode) {
    // The engine plays both sides, one "go" per move, until it announces the end.
    for (const char* c : {"new", "force", "sd 2", "post"}) engine.send(c);
    const std::regex endLine("(1-0|0-1|1/2-1/2) \\{(mate|stalemate|repetition|50 moves|insufficient material)\\}");
    std::optional<std::string> end;
    for (int ply = 0; ply < 600 && !end; ++ply) {
        Lines seen = engine_move({"go"});
        for (std::size_t i = 0; i + 1 < seen.size(); ++i) EXPECT_TRUE(matches(seen[i], XboardThinking)) << seen[i];
        ASSERT_TRUE(matches(seen.back(), MovePattern)) << seen.back();
        for (const std::string& line : until_pong()) {
            EXPECT_TRUE(std::regex_match(line, endLine)) << line;
            end = line;
        }
    }
    ASSERT_TRUE(end) << "the game did not end within 600 plies";
}

TEST_F(Xboard, AnnouncesEachKindOfGameEnd) {
    struct Case {
        const char* setUp;
        std::vector<std::string> moves;
        const char* announcement;
    };
    // Fifty moves: the rook snakes over files a-f without repeating a
    // position three times while the black king steps between g8 and h8.
    std::vector<std::string> fifty;
    std::vector<std::string> path;
    for (int rank = 1; rank <= 7; ++rank)
        for (int i = 0; i < 6; ++i) path.push_back(std::string(1, char(rank % 2 ? 'a' + i : 'f' - i)) + char('0' + rank));
    for (int i = 0; i < 50; ++i) {
        // Out along the path (41 steps), then back: no position thrice.
        fifty.push_back(i < 41 ? path[i] + path[i + 1] : path[82 - i] + path[81 - i]);
        fifty.push_back(i % 2 ? "g8h8" : "h8g8");
    }
    const Case cases[] = {
        {"new", {"f2f3", "e7e5", "g2g4", "d8h4"}, "0-1 {mate}"},
        {"setboard 6k1/5ppp/8/8/8/8/8/R5K1 w - -", {"a1a8"}, "1-0 {mate}"},
        {"setboard k7/8/8/2Q5/8/8/8/7K w - -", {"c5c7"}, "1/2-1/2 {stalemate}"},
        {"new", {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8"}, "1/2-1/2 {repetition}"},
        {"setboard 4k3/8/8/8/8/8/3n4/4K3 w - -", {"e1d2"}, "1/2-1/2 {insufficient material}"},
        {"setboard 7k/8/8/8/8/8/8/R6K w - -", fifty, "1/2-1/2 {50 moves}"},
    };
    for (const Case& c : cases) {
        engine.send(c.setUp);
        engine.send("force");
        for (std::size_t i = 0; i + 1 < c.moves.size(); ++i) engine.send(c.moves[i]);
        EXPECT_EQ(until_pong(), Lines{}) << c.announcement << ": nothing before the last move";
        engine.send(c.moves.back());
        EXPECT_EQ(until_pong(), Lines{c.announcement});
    }
}

TEST_F(Xboard, EngineMoveThatMatesIsAnnounced) {
    const Lines seen = engine_move({"setboard 6rk/6pp/8/6N1/8/8/8/6QK w - -", "go"});
    EXPECT_EQ(seen.back(), "move g5f7");
    EXPECT_EQ(until_pong(), Lines{"1-0 {mate}"});
    // The end set force mode: back on move, the engine does not move again.
    engine.send("undo");
    EXPECT_EQ(until_pong(), Lines{});
}

TEST_F(Xboard, PlaysItsSideAfterNewAndPlayother) {
    // After "new" the engine plays Black and answers White's move.
    engine.send("new");
    engine.send("sd 3");
    Lines seen = engine_move({"e2e4"});
    EXPECT_TRUE(matches(seen.back(), "move [a-h]7[a-h][56]|move [bg]8[a-h]6")) << seen.back();
    // playother: the engine takes the side not on move.
    engine.send("force");
    engine.send("new");
    engine.send("force");
    engine.send("e2e4");
    engine.send("sd 3");
    engine.send("playother");
    EXPECT_EQ(until_pong(), Lines{}) << "White's side waits for Black's move";
    seen = engine_move({"e7e5"});
    EXPECT_TRUE(matches(seen.back(), MovePattern));
}

TEST_F(Xboard, TimeAndLevelSetTheClock) {
    // Ten seconds left and 0.1 s increment: a move comes well within a second's budget.
    engine.send("new");
    engine.send("force");
    engine.send("level 0 0:10 0.1");
    Lines seen = engine_move({"time 1000", "otim 1000", "go"});
    EXPECT_TRUE(matches(seen.back(), MovePattern));
    // Forty moves in an hour with the hour left: minutes for this move, so
    // the move must come from "?".
    engine.send("force");
    engine.send("level 40 60 0");
    engine.send("time 360000");
    engine.send("otim 360000");
    engine.send("go");
    ASSERT_TRUE(engine.waitForPrefix("5 ", SearchTimeout));
    EXPECT_FALSE(engine.waitForPrefix("move ", 1s)) << "moved before \"?\"";
    engine.send("?");
    EXPECT_TRUE(engine.waitForPrefix("move ", SearchTimeout));
}

TEST_F(Xboard, StAndSdLimitTheSearch) {
    Lines seen = engine_move({"new", "force", "sd 3", "go"});
    ASSERT_GE(seen.size(), 2u);
    EXPECT_TRUE(seen[seen.size() - 2].starts_with("3 ")) << seen[seen.size() - 2];
    engine.send("force");
    engine.send("sd 100");
    seen = engine_move({"st 1", "go"});
    EXPECT_TRUE(matches(seen.back(), MovePattern));
    // "nopost" silences the thinking lines.
    engine.send("force");
    seen = engine_move({"nopost", "sd 4", "go"});
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(Xboard, DrawDuringASearchChangesNothingAndPingStopsIt) {
    engine.send("new");
    engine.send("force");
    engine.send("go");  // no clock: thinks until input arrives
    ASSERT_TRUE(engine.waitForPrefix("5 ", SearchTimeout));
    engine.send("draw");
    EXPECT_FALSE(engine.waitForPrefix("move ", 1s)) << "draw is dropped";
    engine.send("ping 9");
    Lines seen;
    ASSERT_TRUE(engine.waitForLine("pong 9", SearchTimeout, &seen));
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const std::string& l) { return l.starts_with("move "); }))
        << "a command during the search stops it; the engine moves, then runs the command";
}

TEST_F(Xboard, UndoAndRemoveTakeBackOnlyWhatWasPlayed) {
    engine.send("new");
    engine.send("force");
    // Empty history: both do nothing, and White is still on move.
    engine.send("undo");
    engine.send("remove");
    engine.send("e2e4");
    engine.send("e7e5");
    engine.send("remove");
    engine.send("e2e4");  // White on move again in the start position
    engine.send("undo");
    engine.send("d2d4");
    engine.send("d7d5");
    engine.send("undo");
    engine.send("d7d5");  // Black on move again
    EXPECT_EQ(until_pong(), Lines{});
    // A move that make refuses is answered and not recorded: "undo" then
    // takes back d7d5, and d7d5 is possible again.
    engine.send("setboard 4k3/8/8/8/8/8/r7/4K3 w - -");
    engine.send("force");
    engine.send("e1f1");
    engine.send("a2a1");
    engine.send("f1e2");
    EXPECT_EQ(until_pong(), Lines{}) << "Kf1 Ra1+ Ke2";
    engine.send("e8d7");
    engine.send("e2e1");  // into the rook's rank: refused
    EXPECT_EQ(until_pong(), Lines{"Illegal move: e2e1"});
    engine.send("undo");  // takes back e8d7, not the refused move
    engine.send("e8d7");
    engine.send("e2e3");
    engine.send("x9");
    EXPECT_EQ(until_pong(), Lines{"Illegal move: x9"});
    // remove with a single move in the game takes back just that one.
    engine.send("new");
    engine.send("force");
    engine.send("e2e4");
    engine.send("remove");
    engine.send("e2e4");
    EXPECT_EQ(until_pong(), Lines{});
}

TEST_F(Xboard, WhiteAndBlackPutASideOnMove) {
    engine.send("new");
    engine.send("force");
    engine.send("e2e4");
    engine.send("white");  // White on move, engine Black
    engine.send("d2d4");
    engine.send("undo");
    engine.send("undo");  // nothing left before the side change
    engine.send("d2d4");
    EXPECT_EQ(until_pong(), Lines{});
    engine.send("black");
    const Lines seen = engine_move({"sd 2", "black", "white", "go"});
    EXPECT_TRUE(matches(seen.back(), "move [a-h][1-4][a-h][1-8]")) << "\"go\" plays the side on move: White";
}

TEST_F(Xboard, AnalyzesUntilExit) {
    engine.send("new");
    engine.send("post");
    engine.send("analyze");
    ASSERT_TRUE(engine.waitForPrefix("6 ", SearchTimeout));
    engine.send(".");  // a status request leaves the analysis running
    engine.send("e2e4");  // a move restarts it on the new position
    Lines seen;
    ASSERT_TRUE(engine.waitFor([](const std::string& l) { return matches(l, "\\d+ -?\\d+ \\d+ \\d+ [a-h]7[a-h][1-8]|\\d+ -?\\d+ \\d+ \\d+ [bg]8[a-h]6"); },
                               SearchTimeout, &seen))
        << "no thinking line for Black";
    for (const std::string& line : seen) EXPECT_FALSE(line.starts_with("move ")) << line;
    engine.send("new");  // keeps analysing, from the start position
    ASSERT_TRUE(engine.waitForPrefix("5 ", SearchTimeout));
    engine.send("exit");
    until_pong();  // lines written before the analysis read "exit" may come first
    EXPECT_EQ(until_pong(), Lines{}) << "the analysis has ended";

    // An analysis that ended by itself (mate found) still honours "exit".
    engine.send("setboard 6rk/6pp/8/6N1/8/8/8/6QK w - -");
    engine.send("analyze");
    ASSERT_TRUE(engine.waitForPrefix("1 32766 ", SearchTimeout));
    engine.drain(300ms);
    engine.send("exit");
    engine.send("h1g2");
    EXPECT_EQ(until_pong(), Lines{}) << "no analysis after exit";
}

// No more commands will come: the engine plays the move it has, as after
// "?", and then ends.
TEST_F(Xboard, EndOfInputDuringASearchPlaysTheMoveThenEnds) {
    engine.send("new");
    engine.send("e2e4");  // the engine plays Black, without a clock: it thinks until input comes
    ASSERT_TRUE(engine.waitForPrefix("4 ", SearchTimeout));
    engine.closeInput();
    Lines rest;
    while (auto line = engine.readLine(SearchTimeout)) rest.push_back(*line);
    ASSERT_FALSE(rest.empty());
    EXPECT_TRUE(matches(rest.back(), "move [a-h]7[a-h][56]|move [bg]8[a-h]6")) << rest.back();
    engine.expect_clean_exit();
}

TEST_F(Xboard, QuitAndEndOfInputEndTheProgram) {
    engine.send("new");
    engine.send("force");
    engine.send("go");
    ASSERT_TRUE(engine.waitForPrefix("4 ", SearchTimeout));
    engine.send("quit");  // during a search
    engine.expect_clean_exit();

    Tovek idle;
    idle.send("xboard");
    idle.closeInput();
    idle.expect_clean_exit();

    Tovek analysing;
    analysing.send("xboard");
    analysing.send("analyze");
    ASSERT_TRUE(analysing.waitForPrefix("4 ", SearchTimeout));
    analysing.closeInput();
    analysing.expect_clean_exit();
}

}  // namespace
}  // namespace tovek::testing
