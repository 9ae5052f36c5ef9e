// The real search driven through the program as a GUI drives it: every
// limit of "go", "stop", "ponderhit", MultiPV, several threads, and whole
// games. These tests also run under the thread sanitizer.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "board/spielende.h"
#include "board/zugtext.h"
#include "engine_process.h"
#include "testhilfen.h"

using namespace std::chrono_literals;
using namespace halveric;
using namespace halveric::test;
using protocol::EngineProcess;
using Uhr = std::chrono::steady_clock;

namespace {

constexpr auto Suchzeit = 60s;  // generous: the sanitizer builds are slow

const std::string Mittelspiel = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8";
// White mates in two, starting with d5f6, as MateLimitFindsTheMate expects.
const std::string MattInZwei = "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1";
const std::string EinZug = "7k/8/8/8/8/P7/5q2/7K w - - 0 1";    // only a3a4
const std::string ZweiZuege = "7k/8/8/8/8/8/P4q2/7K w - - 0 1";  // a2a3 and a2a4

struct Halveric {
    // No "--Rnd" is passed, so the real search answers.
    EngineProcess p{ENGINE_PATH};

    // The extra commands are sent in order right after "uciok", without waiting for any reply.
    explicit Halveric(const std::vector<std::string>& befehle = {}) {
        p.send("uci");
        p.waitForLine("uciok", Suchzeit);  // start-up under the thread sanitizer is slow
        for (const auto& b : befehle) p.send(b);
    }

    // Every line up to and including "bestmove"; empty when none came.
    std::vector<std::string> bisBestmove(protocol::Millis warten = Suchzeit) {
        std::vector<std::string> zeilen;
        // waitForPrefix collects the lines it reads, the bestmove line last. On a timeout they are
        // discarded, so an empty result means no bestmove came.
        if (!p.waitForPrefix("bestmove ", warten, &zeilen)) zeilen.clear();
        return zeilen;
    }

    // Nothing but "readyok" arrives: the search keeps its result.
    void keinBestmove() {
        std::vector<std::string> zeilen;
        p.send("isready");
        // ASSERT_TRUE in this void helper only leaves the helper; the calling test goes on.
        ASSERT_TRUE(p.waitForLine("readyok", Suchzeit, &zeilen));
        for (const auto& z : zeilen) EXPECT_NE(z.rfind("bestmove", 0), 0u) << z;
    }
};

// The number after `wort` in an info line, or -1.
long long zahlNach(const std::string& zeile, const std::string& wort) {
    // The spaces on both sides keep "depth" from matching inside "seldepth". For example, in "info
    // depth 3 seldepth 7 nodes 412", searching "nodes" finds " nodes ". pos + 5 + 2 skips those
    // seven characters, and stoll reads 412, stopping at the next space.
    const auto pos = zeile.find(" " + wort + " ");
    return pos == std::string::npos ? -1 : std::stoll(zeile.substr(pos + wort.size() + 2));
}

std::string bestmove(const std::vector<std::string>& zeilen) {
    // "bestmove e2e4 ponder e7e5" gives "e2e4", the text from index 9 up to the next space.
    // Without a ponder move, find returns npos, and substr takes the rest of the line.
    return zeilen.empty() ? "" : zeilen.back().substr(9, zeilen.back().find(' ', 9) - 9);
}

// The best move (and the ponder move after it) are legal in `fen`.
void erwarteLegal(const std::string& fen, const std::string& zeile) {
    Stellung_t st = ausFen(fen);
    Stellungsinfo_t info = infoVon(st);
    const std::string rest = zeile.substr(9);
    const std::string zug = rest.substr(0, rest.find(' '));
    // After this move, st is the position in which the ponder move must be legal.
    ASSERT_TRUE(macheSpielzug(st, info, textZuZug(st, zug.c_str()))) << zeile;
    if (const auto p = rest.find(" ponder "); p != std::string::npos) {
        // p + 8 skips " ponder " to reach the ponder move.
        EXPECT_TRUE(istLegal(info, st, textZuZug(st, rest.substr(p + 8).c_str()))) << zeile;
    }
}

class Suchprotokoll : public ::testing::Test {
protected:
    // The board tables are set up once for the whole suite, before ausFen or infoVon runs.
    static void SetUpTestSuite() { initialisiereBrett(); }
};

}  // namespace

TEST_F(Suchprotokoll, DepthRunsExactlyThatManyIterationsWhateverTheClock) {
    Halveric h({"debug on", "position fen " + Mittelspiel});
    // A 1 ms clock would leave no time, yet the search must reach depth 3 and go no deeper.
    h.p.send("go depth 3 wtime 1 btime 1");
    const auto zeilen = h.bisBestmove();
    ASSERT_FALSE(zeilen.empty());
    long long tiefste = 0;
    // The deepest "depth" across all info lines counts; lines without it give -1.
    for (const auto& z : zeilen) tiefste = std::max(tiefste, zahlNach(z, "depth"));
    EXPECT_EQ(tiefste, 3);
    erwarteLegal(Mittelspiel, zeilen.back());
}

TEST_F(Suchprotokoll, MovetimeEndsTheSearchWhenTheTimeIsUp) {
    Halveric h({"position fen " + Mittelspiel});
    const auto start = Uhr::now();
    h.p.send("go movetime 1000");
    const auto zeilen = h.bisBestmove();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Uhr::now() - start).count();
    ASSERT_FALSE(zeilen.empty());
    EXPECT_GE(ms, 950) << "a 1000 ms search in a rich position runs to its hard limit";
    EXPECT_LT(ms, 10000);
    erwarteLegal(Mittelspiel, zeilen.back());
}

TEST_F(Suchprotokoll, NodesStopAtTheHardNodeLimitAtTheLatest) {
    Halveric h({"debug on", "position fen " + Mittelspiel});
    h.p.send("go nodes 50");  // raised to 200, hard limit 2000
    const auto zeilen = h.bisBestmove();
    ASSERT_FALSE(zeilen.empty());
    long long meiste = 0;
    for (const auto& z : zeilen) meiste = std::max(meiste, zahlNach(z, "nodes"));
    // At least one info line must report a node count.
    EXPECT_GT(meiste, 0);
    EXPECT_LE(meiste, 2000 + 1024) << "the limit is checked every 1024 nodes";
    erwarteLegal(Mittelspiel, zeilen.back());
}

TEST_F(Suchprotokoll, MateLimitFindsTheMate) {
    Halveric h({"position fen " + MattInZwei});
    h.p.send("go mate 2");
    const auto zeilen = h.bisBestmove();
    ASSERT_FALSE(zeilen.empty());
    EXPECT_EQ(bestmove(zeilen), "d5f6");
    bool matt = false;
    // Any info line may carry the mate score; it need not be the last one.
    for (const auto& z : zeilen) matt |= z.find(" score mate 2 ") != std::string::npos;
    EXPECT_TRUE(matt);
}

TEST_F(Suchprotokoll, InfiniteKeepsItsResultUntilStop) {
    // Even with a single legal move, where the search itself ends at once.
    for (const std::string& fen : {Mittelspiel, EinZug}) {
        Halveric h({"position fen " + fen});
        h.p.send("go infinite");
        // 300 ms is long enough that the single-move search would have ended on its own. Its
        // bestmove must still wait for "stop".
        std::this_thread::sleep_for(300ms);
        h.keinBestmove();
        h.p.send("stop");
        const auto zeilen = h.bisBestmove();
        ASSERT_FALSE(zeilen.empty()) << fen;
        erwarteLegal(fen, zeilen.back());
    }
}

TEST_F(Suchprotokoll, PonderEndsWithPonderhitOrStop) {
    Halveric h({"position fen " + Mittelspiel});
    // Pondering ignores the 5000 ms clock until "ponderhit".
    h.p.send("go ponder wtime 5000 btime 5000");
    std::this_thread::sleep_for(300ms);
    h.keinBestmove();
    const auto start = Uhr::now();
    h.p.send("ponderhit");
    auto zeilen = h.bisBestmove();
    ASSERT_FALSE(zeilen.empty());
    // The bound is the clock given to "go ponder". Once pondering ends, the search must budget
    // from it.
    EXPECT_LT(Uhr::now() - start, 5s) << "after ponderhit the clock counts";
    erwarteLegal(Mittelspiel, zeilen.back());

    // The same engine ponders again, and this time "stop" ends it.
    h.p.send("go ponder wtime 5000 btime 5000");
    std::this_thread::sleep_for(200ms);
    h.keinBestmove();
    h.p.send("stop");
    zeilen = h.bisBestmove();
    ASSERT_FALSE(zeilen.empty());
    erwarteLegal(Mittelspiel, zeilen.back());
}

TEST_F(Suchprotokoll, ClockWithAndWithoutMovesToGo) {
    Halveric h({"position fen " + Mittelspiel});
    // The four clocks are a plain clock, unequal clocks with increment, all time for one move, and
    // time for 40 moves.
    for (const std::string go : {"go wtime 3000 btime 3000", "go wtime 3000 btime 9000 winc 100 binc 100",
                                 "go wtime 3000 btime 3000 movestogo 1", "go wtime 3000 btime 3000 movestogo 40"}) {
        const auto start = Uhr::now();
        h.p.send(go);
        // The 10 s wait lets a slow answer show up as a timing failure rather than an empty
        // result.
        const auto zeilen = h.bisBestmove(10s);
        ASSERT_FALSE(zeilen.empty()) << go;
        // White is to move with 3000 ms, so even "movestogo 1" must answer in under 3 s.
        EXPECT_LT(Uhr::now() - start, 3s) << go << ": the move comes within the own clock";
        erwarteLegal(Mittelspiel, zeilen.back());
    }
}

TEST_F(Suchprotokoll, SingleLegalMoveIsPlayedAtOnce) {
    Halveric h({"position fen " + EinZug});
    const auto start = Uhr::now();
    // With ten minutes each and only a3a4 legal, the answer must still come within 5 s.
    h.p.send("go wtime 600000 btime 600000");
    const auto zeilen = h.bisBestmove();
    EXPECT_EQ(bestmove(zeilen), "a3a4");
    EXPECT_LT(Uhr::now() - start, 5s);
}

TEST_F(Suchprotokoll, ASearchShortOfTimeStillComparesEveryRootMove) {
    // Only the knight's capture of the queen keeps the balance, and it is not
    // the first move generated. The clocks leave no time at all (a soft limit
    // of 0 ms, or a move time of 1 ms), so an answer before every root move
    // was compared would be the first move generated.
    const std::string fen = "r3k2r/ppp2ppp/2n5/3q4/8/2N5/PPP2PPP/R3K2R w KQkq - 0 1";
    for (const std::string go : {"go wtime 100 btime 100", "go wtime 1 btime 1 winc 0 binc 0", "go movetime 1"}) {
        Halveric h({"position fen " + fen});  // the first search after start-up
        h.p.send(go);
        // Each go starts a new engine, so no earlier search can leave knowledge behind.
        EXPECT_EQ(bestmove(h.bisBestmove()), "c3d5") << go;
    }
}

TEST_F(Suchprotokoll, MultiPvWithTwoLegalMovesShowsTwoLines) {
    // MultiPV asks for three lines, but only two legal moves exist, so at most two lines may
    // appear per depth.
    Halveric h({"setoption name MultiPV value 3", "position fen " + ZweiZuege});
    h.p.send("go depth 6");
    const auto zeilen = h.bisBestmove();
    ASSERT_FALSE(zeilen.empty());
    bool erste = false, zweite = false;
    for (const auto& z : zeilen) {
        erste |= z.rfind("info multipv 1 depth 6 ", 0) == 0;
        zweite |= z.rfind("info multipv 2 depth 6 ", 0) == 0;
        // No line may ever start with "info multipv 3".
        EXPECT_EQ(z.rfind("info multipv 3", 0), std::string::npos) << z;
    }
    EXPECT_TRUE(erste);
    EXPECT_TRUE(zweite);
}

TEST_F(Suchprotokoll, SearchmovesAndExcludemovesWithTheRealSearch) {
    Halveric h({"position fen " + Mittelspiel});
    h.p.send("go depth 4 searchmoves h2h3 a2a3");
    auto zug = bestmove(h.bisBestmove());
    // The answer must be one of the two listed moves.
    EXPECT_TRUE(zug == "h2h3" || zug == "a2a3") << zug;
    h.p.send("go depth 4 excludemoves e1g1");
    zug = bestmove(h.bisBestmove());
    EXPECT_NE(zug, "e1g1");
    // Excluding one move must still leave some move to answer with.
    EXPECT_FALSE(zug.empty());
}

TEST_F(Suchprotokoll, GamesWithOneAndTwoThreadsStayLegal) {
    for (const char* threads : {"1", "2"}) {
        // The thread count is set before the first "position".
        Halveric h({std::string("setoption name NumberOfProcessors value ") + threads});
        Stellung_t st;
        setzeGrundstellungMitHistorie(st);
        Stellungsinfo_t info = infoVon(st);
        std::string zuege;
        // The game is cut off at 40 half-moves, or earlier when the side to move has no legal
        // move.
        for (int halbzug = 0; halbzug < 40 && hatLegalenZug(info, st, nullptr); ++halbzug) {
            h.p.send("position startpos" + (zuege.empty() ? "" : " moves" + zuege));
            h.p.send("go wtime 2000 btime 2000 winc 20 binc 20");
            const auto zeilen = h.bisBestmove(10s);
            ASSERT_FALSE(zeilen.empty()) << "no answer after" << zuege;
            const std::string zug = bestmove(zeilen);
            // Each answer is played on the local board, which also supplies the legality check for
            // the next turn.
            ASSERT_TRUE(macheSpielzug(st, info, textZuZug(st, zug.c_str()))) << zug << " after" << zuege;
            zuege += " " + zug;
        }
        h.p.send("quit");
        EXPECT_EQ(h.p.waitExit(Suchzeit), 0);
    }
}

TEST_F(Suchprotokoll, CommandsSentDuringAnInfiniteOrPonderSearchAreAllAnswered) {
    // "position" and "go" must wait for the running search, but the reading
    // goes on: "stop" ends it, "isready" is answered, and then the waiting
    // commands run in order, so that each "go" gets its "bestmove". The
    // "stop" also ends the searches that were waiting when it was read.
    for (const std::string start : {"go infinite", "go ponder"}) {
        // The constructor starts the first search before the queued commands are sent.
        Halveric h({"position fen " + Mittelspiel, start});
        h.p.send("position startpos moves e2e4");
        h.p.send("go infinite");
        h.p.send("go depth 60");
        h.p.send("stop");
        h.p.send("isready");
        std::vector<std::string> bestmoves;
        bool bereit = false;
        // Three bestmoves are expected: one for the running search and one each for the two queued
        // "go" commands. The order of "readyok" among them is not checked.
        while (!bereit || bestmoves.size() < 3) {
            const auto zeile = h.p.waitFor(
                [](const std::string& z) { return z == "readyok" || z.rfind("bestmove ", 0) == 0; }, Suchzeit);
            ASSERT_TRUE(zeile) << start << ": " << bestmoves.size() << " bestmove lines, readyok " << bereit;
            if (*zeile == "readyok")
                bereit = true;
            else
                bestmoves.push_back(*zeile);
        }
        // The first bestmove belongs to the search started on Mittelspiel.
        erwarteLegal(Mittelspiel, bestmoves[0]);
        // The queued searches ran after "position startpos moves e2e4", so Black is to move in
        // both.
        erwarteLegal("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", bestmoves[1]);
        erwarteLegal("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", bestmoves[2]);
        h.p.send("quit");
        EXPECT_EQ(h.p.waitExit(Suchzeit), 0) << start;
    }
}

TEST_F(Suchprotokoll, QuitEndsTheProgramWhileACommandWaits) {
    // One search runs while "position" and the second "go" wait behind it.
    Halveric h({"position fen " + Mittelspiel, "go infinite", "position startpos", "go infinite"});
    h.p.send("quit");
    EXPECT_EQ(h.p.waitExit(Suchzeit), 0);
}

TEST_F(Suchprotokoll, EndOfInputEndsTheSearchWithItsResult) {
    // "go depth 30" is finite, but it is long enough to still be running when input ends.
    for (const std::string go : {"go infinite", "go ponder", "go depth 30"}) {
        Halveric h({"position fen " + Mittelspiel, go});
        std::this_thread::sleep_for(200ms);
        h.p.closeInput();
        const auto zeilen = h.bisBestmove();
        ASSERT_FALSE(zeilen.empty()) << go;
        erwarteLegal(Mittelspiel, zeilen.back());
        EXPECT_EQ(h.p.waitExit(Suchzeit), 0) << go;
        // After exit, drain must find nothing left beyond the single bestmove.
        EXPECT_TRUE(h.p.drain().empty()) << go << ": one bestmove, nothing after it";
    }
}

TEST_F(Suchprotokoll, RefusedPositionIsNeverSearched) {
    Halveric h({"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e9 0 1"});
    // The refusal is reported as an info string, not as an error that ends the program.
    EXPECT_TRUE(h.p.waitForPrefix("info string position refused: illegal FEN string: ", Suchzeit));
    h.p.send("go infinite");
    // The engine has no valid position to search, yet the "go" holds its answer until "stop".
    h.keinBestmove();
    h.p.send("stop");
    auto zeilen = h.bisBestmove();
    ASSERT_FALSE(zeilen.empty());
    // The answer for the refused position is the null move.
    EXPECT_EQ(zeilen.back(), "bestmove 0000");
    // A position sent properly afterwards is searched again.
    h.p.send("position fen " + Mittelspiel);
    h.p.send("go depth 3");
    zeilen = h.bisBestmove();
    ASSERT_FALSE(zeilen.empty());
    erwarteLegal(Mittelspiel, zeilen.back());
}
