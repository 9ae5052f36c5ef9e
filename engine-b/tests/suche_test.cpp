// The searcher thread: the random searcher under UCI ("--Rnd"), with "stop",
// "ponderhit", "quit" and end of input during a search, and the job handshake
// of Sucher_t in-process. These tests also run under the thread sanitizer.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "auftraege/test_ausgabe.h"
#include "board/angriffe.h"
#include "board/spielende.h"
#include "board/zugtext.h"
#include "engine_process.h"
#include "neuro/zeitkontrolle.h"
#include "search/optionen.h"
#include "search/suche_zufall.h"

using namespace std::chrono_literals;
using namespace halveric;
using protocol::EngineProcess;

namespace {

// Start-up and exit under the thread sanitizer on a loaded machine can take
// many seconds; only a real hang should run past this.
constexpr auto Grosszuegig = 60s;

struct Halveric {
    // The engine starts with "--Rnd", so the random searcher, not the real search, answers every
    // "go".
    EngineProcess p{ENGINE_PATH, {"--Rnd"}};
    Halveric() {
        p.send("uci");
        // Every test sends its commands only after the engine has finished the "uci" handshake.
        p.waitForLine("uciok", Grosszuegig);
    }
};

// Nothing but "readyok" arrives within a moment: no bestmove was written.
void erwarteKeinBestmove(EngineProcess& p) {
    p.send("isready");
    // "isready" is answered in order after the commands before it. If a "bestmove" had been
    // written, it would be the first line read and this comparison would fail.
    EXPECT_EQ(p.readLine(Grosszuegig), "readyok");
}

}  // namespace

TEST(Zufallspartie, PlaysLegalMovesUntilTheGameEnds) {
    // The board tables are set up once in this process before the local position is built and
    // checked.
    initialisiereBrett();
    // The test builds the same start position locally, including Chess960 position 123, so it can
    // check each answer against it.
    for (const std::string start : {"startpos", "Chess960 123"}) {
        Halveric h;
        Stellung_t st;
        if (start == "startpos")
            setzeGrundstellungMitHistorie(st);
        else
            setzeChess960(st, 123);
        Stellungsinfo_t info;
        berechneInfo(st, info);
        std::string zuege;
        int ergebnis = 2;
        int halbzuege = 0;
        // The game is capped at 400 half-moves. It ends sooner when no legal move is left or a
        // draw state is reached.
        for (; halbzuege < 400; ++halbzuege) {
            // The whole move list is resent from the start each turn, so the engine's position
            // matches the local st.
            h.p.send("position " + start + (zuege.empty() ? "" : " moves" + zuege));
            h.p.send("go wtime 1000 btime 1000 winc 10 binc 10");
            auto antwort = h.p.waitForPrefix("bestmove ", Grosszuegig);
            ASSERT_TRUE(antwort) << "no answer after" << zuege;
            // Nine characters are "bestmove ", so zug is everything after them.
            const std::string zug = antwort->substr(9);
            // The engine is asked first. With no legal move left, it must still answer, and with
            // the null move "0000".
            if (!hatLegalenZug(info, st, &ergebnis)) {
                EXPECT_EQ(zug, "0000");
                break;
            }
            // macheSpielzug fails on a move that cannot be played, so an illegal random move stops
            // the test and shows the game so far.
            ASSERT_TRUE(macheSpielzug(st, info, textZuZug(st, zug.c_str()))) << zug << " after" << zuege;
            zuege += " " + zug;
            if (remisZustand(st, info.schluessel, true) >= 3) break;
        }
        EXPECT_GT(halbzuege, 0);
        h.p.send("quit");
        EXPECT_EQ(h.p.waitExit(Grosszuegig), 0);
    }
}

TEST(Zufallspartie, SearchmovesAndExcludemoves) {
    Halveric h;
    h.p.send("position startpos");
    for (int i = 0; i < 20; ++i) {
        h.p.send("go searchmoves e2e4 d2d4");
        auto zug = h.p.waitForPrefix("bestmove ", Grosszuegig);
        ASSERT_TRUE(zug);
        EXPECT_TRUE(*zug == "bestmove e2e4" || *zug == "bestmove d2d4") << *zug;
    }
    // Only the two kings are on the board. The white king on a1 has three moves: a1a2, a1b1 and
    // a1b2.
    h.p.send("position fen 7k/8/8/8/8/8/8/K7 w - - 0 1");
    for (int i = 0; i < 10; ++i) {
        h.p.send("go excludemoves a1a2 a1b1");
        EXPECT_EQ(h.p.waitForPrefix("bestmove ", Grosszuegig), "bestmove a1b2");
    }
}

TEST(Suchlauf, PonderWaitsForStopOrPonderhit) {
    Halveric h;
    h.p.send("position startpos");
    h.p.send("go ponder wtime 1000 btime 1000");
    // The pause gives a wrongly finished search time to write its bestmove before the check.
    std::this_thread::sleep_for(100ms);
    erwarteKeinBestmove(h.p);
    h.p.send("ponderhit");
    EXPECT_TRUE(h.p.waitForPrefix("bestmove ", Grosszuegig));

    // With no clock, only "stop" or "ponderhit" can end this search.
    h.p.send("go ponder");
    erwarteKeinBestmove(h.p);
    h.p.send("stop");
    EXPECT_TRUE(h.p.waitForPrefix("bestmove ", Grosszuegig));
    h.p.send("stop");  // no search: nothing happens
    erwarteKeinBestmove(h.p);
}

TEST(Suchlauf, QuitDuringASearchWritesNoBestmove) {
    Halveric h;
    h.p.send("go ponder");
    std::this_thread::sleep_for(50ms);
    h.p.send("quit");
    // After "quit", no further line may come. The search is dropped without a bestmove.
    EXPECT_EQ(h.p.readLine(2s), std::nullopt);
    EXPECT_EQ(h.p.waitExit(Grosszuegig), 0);
}

TEST(Suchlauf, EndOfInputDuringASearchEndsItAsStopWould) {
    Halveric h;
    h.p.send("go ponder");
    std::this_thread::sleep_for(50ms);
    // End of input must end the running search exactly as "stop" would.
    h.p.closeInput();
    const auto zug = h.p.readLine(Grosszuegig);
    ASSERT_TRUE(zug);
    EXPECT_EQ(zug->rfind("bestmove ", 0), 0u) << *zug;
    // A second line would mean a second bestmove or extra output after it.
    EXPECT_EQ(h.p.readLine(2s), std::nullopt) << "one bestmove, nothing after it";
    EXPECT_EQ(h.p.waitExit(Grosszuegig), 0);
}

TEST(Suchlauf, EndOfInputBeforeAnyCommand) {
    // There is no handshake here. The engine sees end of input before any command and must still
    // exit with 0.
    EngineProcess p(ENGINE_PATH, {"--Rnd"});
    p.closeInput();
    EXPECT_EQ(p.waitExit(Grosszuegig), 0);
}

// What a search job needs, for driving a searcher in-process.
class Sucher : public ::testing::Test {
protected:
    void SetUp() override {
        initialisiereBrett();
        setzeGrundstellungMitHistorie(st);
    }
    // go takes these fixture objects by pointer, so they must outlive every search started on
    // them.
    Optionen_t optionen{LeereOptionstabelle};
    Zeitkontrolle_t zeit;
    TestAusgabe_t ausgabe;
    Stellung_t st;
};

TEST_F(Sucher, JobHandshakeInProcess) {
    SucheZufall_t sucher;
    for (int i = 0; i < 200; ++i) {
        // The two conditions cycle through every combination. For example, i=0 ponders and gets
        // ponderhit, i=3 ponders and is stopped, i=1 is only stopped, and i=2 runs unhindered.
        sucher.go(nullptr, nullptr, i % 3 == 0 ? SucheMitPonder : 0u, st, &optionen, &zeit, &ausgabe);
        if (i % 3 == 0) sucher.ponderhit();
        if (i % 2) sucher.stop();
        // warteBisUntaetig blocks until the searcher is idle, so ausgabe holds the finished result
        // before it is checked against the unchanged start position.
        sucher.warteBisUntaetig();
        Stellungsinfo_t info;
        berechneInfo(st, info);
        EXPECT_TRUE(istLegal(info, st, ausgabe.besterZug()));
    }
    // Synchronous in the caller's thread, as the batch jobs run it.
    const ZugEintrag_t nur[] = {textZuZug(st, "g1f3")};
    // With SucheImAufrufer, go runs in this thread and returns with the result written. The range
    // [nur, nur+1) allows only g1f3.
    sucher.go(nur, nur + 1, SucheImAufrufer, st, &optionen, &zeit, &ausgabe);
    EXPECT_EQ(zugText(st, ausgabe.besterZug()), "g1f3");
}

TEST_F(Sucher, DestroyedWhilePondering) {
    auto sucher = std::make_unique<SucheZufall_t>();
    sucher->go(nullptr, nullptr, SucheMitPonder, st, &optionen, &zeit, &ausgabe);
    // Destroying the searcher while it still ponders, with no stop or ponderhit, must end its
    // thread.
    sucher.reset();  // must not hang
    SUCCEED();
}
