// The real halveric in xboard mode: features and the settings file, the game
// commands, the clock commands, analysis, Chess960, the end of a session, and
// signals.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include "xboard_prozess.h"

using namespace xboard_test;
namespace fs = std::filesystem;

namespace {

// The feature lines the engine is expected to send after "protover 2", in this order; each test
// appends what follows them, the settings-file error when no Halveric.ini is found and then
// "feature done=1".
const std::vector<std::string> Features = {
    "feature done=0",
    "feature myname=\"Halveric 0.1\"",
    "feature ping=1",
    "feature setboard=1",
    "feature playother=1",
    "feature usermove=1",
    "feature sigint=0",
    "feature variants=\"normal,fischerandom\"",
    "feature colors=0",
    "feature ics=0",
    "feature name=1",
    "feature memory=1",
    "feature smp=1",
};

class Xboard : public ::testing::Test {
protected:
    // The board tables are set up once, before the suite's first test, because helpers such as
    // legal() replay moves on halveric boards inside the test process.
    static void SetUpTestSuite() { halveric::initialisiereBrett(); }
};

bool hat(const std::vector<std::string>& zeilen, const std::string& zeile) {
    return std::find(zeilen.begin(), zeilen.end(), zeile) != zeilen.end();
}

// rfind(anfang, 0) only matches at position 0, so this is a prefix test: "Hint: e7e5" matches
// "Hint: ", while a line that merely contains it later does not.
bool hatAnfang(const std::vector<std::string>& zeilen, const std::string& anfang) {
    return std::any_of(zeilen.begin(), zeilen.end(), [&](const std::string& z) { return z.rfind(anfang, 0) == 0; });
}

// The temporary stream is flushed and closed at the end of the full expression, so the file is
// complete before the engine that reads it is started.
void schreibeDatei(const fs::path& pfad, const std::string& inhalt) { std::ofstream(pfad) << inhalt; }

}  // namespace

TEST_F(Xboard, FeaturesWithAndWithoutTheSettingsFile) {
    {
        Halveric h;
        std::vector<std::string> erwartet = Features;
        // Neither the working folder nor the program's folder holds Halveric.ini here, so the
        // complaint comes between the last feature and "feature done=1".
        erwartet.push_back("Error (file 'Halveric.ini' not found): protover");
        erwartet.push_back("feature done=1");
        EXPECT_EQ(h.features, erwartet);
    }
    // The settings file in the working folder, then in the program's folder:
    // its "setoption" lines reach the UCI side, every other line is ignored.
    const std::string Rest = "isready\n# a comment\nsetoption name Hash value 8\r\n";
    {
        TempOrdner arbeit;
        schreibeDatei(arbeit.pfad / "Halveric.ini", "setoption name TimeLogfile value zeit.log\n" + Rest);
        Halveric h({}, ENGINE_PATH, arbeit.pfad.string());
        std::vector<std::string> erwartet = Features;
        erwartet.push_back("feature done=1");
        EXPECT_EQ(h.features, erwartet);
        h.p.send("new");
        h.p.send("sd 10");  // deep enough for a complete time-network record, whatever the speed
        h.p.send("usermove e2e4");
        ASSERT_FALSE(h.bisZug().empty());
        h.abgleichen();
        // Only the engine writes zeit.log, so its existence shows that the file's setoption line
        // took effect; the "isready", comment and CRLF lines of Rest must not have stopped the
        // reading.
        EXPECT_TRUE(fs::exists(arbeit.pfad / "zeit.log")) << "the file's TimeLogfile was not set";
    }
    TempOrdner programmordner, arbeit;
    const fs::path programm = programmordner.pfad / "halveric";
    // A copy in a fresh folder makes the Halveric.ini beside it the only one the engine can find,
    // since the working folder is a different, empty one.
    fs::copy_file(ENGINE_PATH, programm);
    // The copy is given owner read, write and execute rights so that it can be started.
    fs::permissions(programm, fs::perms::owner_all);
    schreibeDatei(programmordner.pfad / "Halveric.ini",
                  "setoption name TimeLogfile value " + (programmordner.pfad / "zeit.log").string() + "\n" + Rest);
    Halveric h({}, programm.string(), arbeit.pfad.string());
    EXPECT_EQ(h.features.back(), "feature done=1");
    EXPECT_FALSE(hatAnfang(h.features, "Error")) << "the file beside the program was not found";
    h.p.send("sd 10");
    h.p.send("usermove e2e4");
    ASSERT_FALSE(h.bisZug().empty());
    h.abgleichen();
    EXPECT_TRUE(fs::exists(programmordner.pfad / "zeit.log"));
}

TEST_F(Xboard, NewForceGoUsermoveHintMemoryAndCores) {
    Halveric h;
    h.p.send("memory 64");
    h.p.send("cores 2");
    h.p.send("new");
    h.p.send("hard");
    h.p.send("post");
    // With a fixed depth of 3 the deepest thinking line must report exactly depth 3, neither less
    // nor more.
    h.p.send("sd 3");
    h.p.send("usermove e2e4");
    auto zeilen = h.bisZug();
    ASSERT_FALSE(zeilen.empty()) << "no move after usermove";
    const std::string schwarz = zugAus(zeilen);
    EXPECT_TRUE(legal("", {"e2e4"}, schwarz)) << schwarz;
    int tiefste = 0;
    for (const auto& z : zeilen)
        if (istDenkzeile(z)) tiefste = std::max(tiefste, tiefe(z));
    EXPECT_EQ(tiefste, 3) << "sd 3";
    EXPECT_FALSE(hatAnfang(zeilen, "Error")) << "memory and cores are commands of their own";

    // "hint" names the reply the engine expects; it must be legal.
    std::vector<std::string> gesehen;
    h.p.send("hint");
    h.abgleichen(&gesehen);
    ASSERT_TRUE(hatAnfang(gesehen, "Hint: "));
    // Dereferencing the find result is fine only because the ASSERT above has stopped the test if
    // no hint line arrived; substr(6) drops the six characters of "Hint: ".
    const auto hinweis = *std::find_if(gesehen.begin(), gesehen.end(), [](auto& z) { return z.rfind("Hint: ", 0) == 0; });
    EXPECT_TRUE(legal("", {"e2e4", schwarz}, hinweis.substr(6))) << hinweis;

    // Force mode records moves for both sides; "go" makes the engine play the side to move.
    h.p.send("force");
    h.p.send("usermove g1f3");
    h.p.send("usermove e2e5");
    h.p.send("go");
    zeilen = h.bisZug();
    // After e2e4 the white pawn has left e2, so e2e5 is refused; the expected text, including its
    // two trailing spaces, must match exactly.
    EXPECT_TRUE(hat(zeilen, "Illegal move: e2e5  "));
    // The refused e2e5 is not part of the game, so the engine plays black after e2e4, the earlier
    // reply and g1f3.
    EXPECT_TRUE(legal("", {"e2e4", schwarz, "g1f3"}, zugAus(zeilen))) << zugAus(zeilen);
    h.p.send("quit");
    EXPECT_EQ(h.p.waitExit(Lange), 0);
}

TEST_F(Xboard, LevelTimeStAndSd) {
    Halveric h;
    // One, two and three periods, and a malformed level.
    for (const std::string level : {"level 40 5 0", "level 0 2:30 12", "level 40 5 0 20 10 5", "level 40 5 0 20 10 5 0 1 1"}) {
        h.p.send("new");
        h.p.send(level);
        // xboard clock values are in centiseconds, so 300 gives each side 3 seconds.
        h.p.send("time 300");
        h.p.send("otim 300");
        h.p.send("usermove d2d4");
        const auto zeilen = h.bisZug();
        ASSERT_FALSE(zeilen.empty()) << level;
        EXPECT_FALSE(hatAnfang(zeilen, "Error")) << level;
        EXPECT_TRUE(legal("", {"d2d4"}, zugAus(zeilen))) << level;
    }
    std::vector<std::string> gesehen;
    // Two numbers are too few for a level, so this one is rejected with "bad parameters".
    h.p.send("level 40 5");
    h.p.send("foo 1 2");
    h.abgleichen(&gesehen);
    EXPECT_TRUE(hat(gesehen, "Error (bad parameters): level 40 5"));
    EXPECT_TRUE(hat(gesehen, "Error (unknown command): foo 1 2"));

    // "st" and "sd" replace each other; "level" clears both.
    h.p.send("new");
    h.p.send("post");
    h.p.send("st 1");
    h.p.send("usermove d2d4");
    ASSERT_FALSE(h.bisZug().empty()) << "st 1";
    h.p.send("new");
    h.p.send("st 100");
    // Were st still in force the engine could think for 100 seconds; sd replaces it, so no
    // thinking line may go deeper than 2.
    h.p.send("sd 2");
    h.p.send("usermove d2d4");
    const auto zwei = h.bisZug();
    ASSERT_FALSE(zwei.empty()) << "sd 2 after st 100";
    for (const auto& z : zwei)
        if (istDenkzeile(z)) {
            EXPECT_LE(tiefe(z), 2) << z;
        }
}

TEST_F(Xboard, AMoveShortOfTimeStillComparesEveryMove) {
    // The GUI's clock shows 0.1 s at the first move after start-up, with a
    // large table asked for: the answer is the one move that keeps the balance
    // (the knight takes the queen), not the first move generated.
    Halveric h;
    // A 68 MB table is asked for just before a move that has 0.1 s on the clock, so clearing the
    // table must not use up the search time.
    h.p.send("memory 68");
    h.p.send("new");
    h.p.send("force");
    h.p.send("setboard r3k2r/ppp2ppp/2n5/3q4/8/2N5/PPP2PPP/R3K2R w KQkq - 0 1");
    h.abgleichen();
    h.p.send("time 10");
    h.p.send("otim 10");
    h.p.send("go");
    EXPECT_EQ(zugAus(h.bisZug()), "c3d5");
}

TEST_F(Xboard, PingDuringASearchIsAnsweredAfterTheMoveAndQuestionMarkMovesNow) {
    Halveric h;
    h.p.send("new");
    h.p.send("post");
    h.p.send("st 1000");
    h.p.send("usermove e2e4");
    // Waiting for a thinking line makes sure the ping and "?" arrive while the search runs, not
    // before it starts.
    ASSERT_TRUE(h.p.waitFor(istDenkzeile, Lange)) << "the search shows no thinking";
    h.p.send("ping 42");
    h.p.send("?");
    const auto zeilen = h.bisZug();
    ASSERT_FALSE(zeilen.empty()) << "\"?\" did not end the search";
    EXPECT_FALSE(hat(zeilen, "pong 42")) << "pong before the move";
    EXPECT_TRUE(legal("", {"e2e4"}, zugAus(zeilen)));
    // The pong must follow the move, in the next line read after it.
    EXPECT_EQ(h.p.readLine(Lange), "pong 42");
}

TEST_F(Xboard, UndoRemoveAndSetboard) {
    Halveric h;
    std::vector<std::string> gesehen;
    h.p.send("new");
    h.p.send("force");
    // e2e4 e7e5 g1f3, then undo takes back g1f3; d2d4 is played and remove takes back d2d4 and
    // e7e5; after c7c5 the game is e2e4 c7c5.
    for (const char* z : {"usermove e2e4", "usermove e7e5", "usermove g1f3", "undo", "usermove d2d4", "remove",
                          "usermove c7c5"})
        h.p.send(z);
    h.p.send("sd 2");
    h.p.send("go");
    auto zeilen = h.bisZug();
    EXPECT_FALSE(hatAnfang(zeilen, "Illegal")) << "undo or remove took back the wrong moves";
    EXPECT_TRUE(legal("", {"e2e4", "c7c5"}, zugAus(zeilen))) << zugAus(zeilen);

    // A good position: the engine mates and says so.
    const std::string Matt = "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1";
    h.p.send("new");
    h.p.send("setboard " + Matt);
    h.p.send("sd 3");
    h.p.send("go");
    zeilen = h.bisZug();
    // d1d8 is the back-rank mate behind the three unmoved pawns, which depth 3 finds.
    EXPECT_EQ(zugAus(zeilen), "d1d8");
    // After its mating move the engine announces the result on the next line.
    EXPECT_EQ(h.p.readLine(Lange), "1-0 {White mates}");

    // A rejected position: an error, and the game goes on from the start position.
    h.p.send("new");
    // The placement has three ranks instead of eight, so the position is refused and the engine
    // plays from the start position, which legal("", {}) checks.
    h.p.send("setboard 8/8/8 w - - 0 1");
    h.p.send("sd 2");
    h.p.send("go");
    zeilen = h.bisZug();
    EXPECT_TRUE(hat(zeilen, "Error (Illegal position): 8/8/8 w - - 0 1"));
    EXPECT_TRUE(legal("", {}, zugAus(zeilen))) << zugAus(zeilen);
}

TEST_F(Xboard, Chess960WithSetboardAndCastling) {
    // King b1 between rooks a1 and g1: queen-side castling moves the king to c1 and the rook to d1.
    const std::string Fen = "rk4rn/pppppppp/8/8/8/8/PPPPPPPP/RK4RN w GAga - 0 1";
    Halveric h;
    h.p.send("new");
    h.p.send("variant fischerandom");
    h.p.send("setboard " + Fen);
    h.p.send("sd 3");
    // The user castles in O-O-O notation; the engine must accept it and reply legally from the
    // Chess960 position.
    h.p.send("usermove O-O-O");
    const auto zeilen = h.bisZug();
    EXPECT_FALSE(hatAnfang(zeilen, "Illegal")) << "castling refused";
    EXPECT_FALSE(hatAnfang(zeilen, "Error"));
    EXPECT_TRUE(legal(Fen, {"O-O-O"}, zugAus(zeilen))) << zugAus(zeilen);
}

TEST_F(Xboard, AnalysisWithDotHintAndExit) {
    Halveric h;
    h.p.send("new");
    h.p.send("post");
    h.p.send("analyze");
    ASSERT_TRUE(h.p.waitFor(istDenkzeile, Lange));
    std::vector<std::string> gesehen;
    h.p.send(".");
    h.p.send("hint");
    h.abgleichen(&gesehen);
    // "." asks for a status line during analysis, which starts with "stat01:".
    EXPECT_TRUE(hatAnfang(gesehen, "stat01:"));
    EXPECT_TRUE(hatAnfang(gesehen, "Hint: "));
    h.p.send("usermove e2e4");  // restarts the analysis in the new position
    h.abgleichen(&gesehen);
    h.p.send("exit");
    h.abgleichen(&gesehen);
    EXPECT_FALSE(hatAnfang(gesehen, "move ")) << "analysis never moves";
    // The analysis is over: nothing comes between two pongs.
    std::vector<std::string> danach;
    h.abgleichen(&danach);
    // After "exit" only the synchronising pong should come back, with no analysis output still in
    // flight.
    EXPECT_EQ(danach.size(), 1u) << danach.front();
    h.p.send(".");
    h.abgleichen(&danach);
    // The list keeps the earlier line, so two entries mean the "." added nothing between the two
    // pongs.
    EXPECT_EQ(danach.size(), 2u) << "\".\" outside analysis writes nothing";
}

TEST_F(Xboard, GameEndAfterTheUsersMove) {
    Halveric h;
    std::vector<std::string> gesehen;
    h.p.send("new");
    h.p.send("force");
    for (const char* z : {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8"})
        h.p.send(std::string("usermove ") + z);
    h.abgleichen(&gesehen);
    EXPECT_EQ(gesehen, (std::vector<std::string>{"1/2-1/2 {Draw by repetition}", "pong 1"}));
    // Mated by the user's move, the engine does not search.
    gesehen.clear();
    h.p.send("new");
    h.p.send("setboard 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1");
    h.p.send("usermove d1d8");
    h.abgleichen(&gesehen);
    // The user's move mates, so the result line comes at once and no move follows before the pong.
    EXPECT_EQ(gesehen, (std::vector<std::string>{"1-0 {White mates}", "pong 2"}));
}

TEST_F(Xboard, ProtocolVersionBelowTwoIsRefused) {
    for (const std::vector<std::string>& befehle : {std::vector<std::string>{"xboard", "protover 1"},
                                                  std::vector<std::string>{"xboard", "new"}}) {
        protocol::EngineProcess p(ENGINE_PATH);
        for (const auto& b : befehle) p.send(b);
        auto zeile = p.readLine(Lange);
        ASSERT_TRUE(zeile);
        // Without "protover 2" the error names the argument ("1") or the command that came instead
        // of protover ("new"), and the engine exits with 0.
        EXPECT_EQ(*zeile, "Error (protocol version 2 required): " + (befehle[1] == "new" ? std::string("new") : "1"));
        EXPECT_EQ(p.waitExit(Lange), 0) << "the UCI side was told to quit";
    }
}

// Each of the six combinations of quit or closed input with a search, pondering or analysis must
// end the process with exit code 0.
TEST_F(Xboard, QuitAndEndOfInputDuringSearchPonderAndAnalysis) {
    enum Ende { Quit, Eingabeende };
    enum Lage { Suche, Ponder, Analyse };
    for (Ende ende : {Quit, Eingabeende}) {
        for (Lage lage : {Suche, Ponder, Analyse}) {
            const std::string fall = std::string(ende == Quit ? "quit" : "end of input") + " during " +
                                     (lage == Suche ? "a search" : lage == Ponder ? "pondering" : "analysis");
            Halveric h;
            h.p.send("new");
            h.p.send("post");
            if (lage == Analyse) {
                h.p.send("analyze");
            } else {
                h.p.send("hard");
                // In "hard" mode with a 20 s game the engine ponders after its reply; the thinking
                // line awaited below then comes from pondering.
                h.p.send(lage == Suche ? "st 1000" : "level 0 0:20 0");
                h.p.send("usermove e2e4");
                if (lage == Ponder) {
                    // Waiting for the engine's move means that the thinking lines awaited next
                    // come from pondering, not from the search for that move.
                    ASSERT_FALSE(h.bisZug().empty()) << fall;
                }
            }
            ASSERT_TRUE(h.p.waitFor(istDenkzeile, Lange)) << fall << ": not searching";
            if (ende == Quit)
                h.p.send("quit");
            else
                h.p.closeInput();
            std::vector<std::string> rest;
            while (auto z = h.p.readLine(Lange)) rest.push_back(*z);
            EXPECT_EQ(h.p.waitExit(Lange), 0) << fall;
            // Only the end of input during the engine's own search still owes a move, and exactly one.
            const long zuege = std::count_if(rest.begin(), rest.end(), [](auto& z) { return z.rfind("move ", 0) == 0; });
            EXPECT_EQ(zuege, ende == Eingabeende && lage == Suche ? 1 : 0) << fall;
        }
    }
}

TEST_F(Xboard, SigintIsIgnoredInEveryMode) {
    const auto unterbrich = [](protocol::EngineProcess& p) {
        // The pause gives the signal time to be delivered before the next command is sent.
        ASSERT_EQ(kill(p.pid(), SIGINT), 0);
        std::this_thread::sleep_for(100ms);
    };
    {
        // Before the first command (once the program reads: it has complained
        // about a line that is no command), and in UCI mode.
        protocol::EngineProcess p(ENGINE_PATH);
        p.send("hello");
        // Waiting up to 600 × 100 ms = 60 s for the complaint proves the program already reads its
        // input before the first signal is sent.
        for (int i = 0; i < 600 && p.errorOutput().empty(); ++i) std::this_thread::sleep_for(100ms);
        ASSERT_EQ(p.errorOutput(), "'uci' or 'xboard' expected\n");
        unterbrich(p);
        p.send("uci");
        ASSERT_TRUE(p.waitForLine("uciok", Lange));
        unterbrich(p);
        p.send("isready");
        EXPECT_TRUE(p.waitForLine("readyok", Lange));
    }
    Halveric h;
    unterbrich(h.p);
    h.abgleichen();
    h.p.send("post");
    h.p.send("st 1000");
    h.p.send("usermove e2e4");
    ASSERT_TRUE(h.p.waitFor(istDenkzeile, Lange));
    unterbrich(h.p);
    // "?" ends the search that the signal interrupted; a move must still follow.
    h.p.send("?");
    EXPECT_FALSE(h.bisZug().empty());
    h.p.send("analyze");
    ASSERT_TRUE(h.p.waitFor(istDenkzeile, Lange));
    unterbrich(h.p);
    h.p.send("exit");
    h.abgleichen();
    // By default SIGINT ends a process, so a still running engine after signals when idle, during
    // a search and during analysis shows they were ignored.
    EXPECT_TRUE(h.p.running());
}
