// The opening book as a user builds and plays it: the "book" commands of the
// real program on tiny game files, a restart between them, play from the
// book written, and the book calculation ("--book") run, killed and resumed.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "buchfixtur.h"
#include "engine_process.h"
#include "temp_ordner.h"

using namespace std::chrono_literals;
using protocol::EngineProcess;

namespace {

// halveric in a folder of its own, past the "uci" handshake.
struct Sitzung {
    EngineProcess p;
    explicit Sitzung(const TempOrdner& ordner) : p(ENGINE_PATH, {}, ordner.pfad.string()) {
        p.send("uci");
        EXPECT_TRUE(p.waitForLine("uciok", 60s));
    }
    // Sends the lines and waits until the engine has carried them out.
    void befehle(const std::vector<std::string>& zeilen, std::vector<std::string>* gesehen = nullptr) {
        for (const std::string& z : zeilen) p.send(z);
        p.send("isready");
        EXPECT_TRUE(p.waitForLine("readyok", 120s, gesehen));
    }
    std::string bestmove(const std::string& position) {
        p.send(position);
        p.send("go depth 3");
        auto z = p.waitForPrefix("bestmove", 60s);
        return z ? z->substr(9, z->find(' ', 9) == std::string::npos ? std::string::npos : z->find(' ', 9) - 9) : "";
    }
    ~Sitzung() {
        p.send("quit");
        p.waitExit(30s);
    }
};

}  // namespace

TEST(BuchBefehle, StoreSurvivesARestartAndResultsDecideTheBook) {
    TempOrdner o;
    std::ofstream(o.datei("partien.pgn")) << SpielE4 << SpielD4;
    std::ofstream(o.datei("c4.pgn")) << SpielC4;
    {
        Sitzung s(o);
        s.befehle({"book add partien.pgn", "book writemem speicher.bin"});
    }
    ASSERT_TRUE(std::filesystem::exists(o.datei("speicher.bin")));
    {
        Sitzung s(o);
        // Locked, the c4 game changes nothing; threshold 1000: one game is enough.
        s.befehle({"book readmem speicher.bin", "book lock", "book add c4.pgn", "book unlock",
                   "book writemem zwei.bin", "book write buch.opn threshold 1000 width 25",
                   "book writemem danach.bin"});
    }
    // The c4 game made no record; only its hash joined the games not to learn again.
    EXPECT_EQ(liesDatei(o.datei("zwei.bin")).size(), liesDatei(o.datei("speicher.bin")).size() + 8);
    EXPECT_FALSE(std::filesystem::exists(o.datei("danach.bin"))) << "the export discards the store";
    const std::string buch = liesDatei(o.datei("buch.opn"));
    // 1.e4 won and 1.d4 lost: e2e4 gets 99, d2d4 0.
    EXPECT_EQ(wurzelzuege(buch, false), (std::set<std::string>{"e2e4", "d2d4"})) << buch;
    EXPECT_EQ(wurzelzuege(buch, true), std::set<std::string>{"e2e4"}) << buch;
    EXPECT_EQ(buch.substr(0, 12), "  e2e4 99   ");
    EXPECT_EQ(buch.substr(buch.size() - 6), " * -1\n");

    Sitzung s(o);
    s.befehle({"setoption name BookFile value buch.opn"});
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.bestmove("position startpos"), "e2e4");
    EXPECT_EQ(s.bestmove("position startpos moves e2e4"), "e7e5") << "Black's move of the won game";
    std::vector<std::string> gesehen;
    s.befehle({"book entropy buch.opn"}, &gesehen);
    ASSERT_GE(gesehen.size(), 2u);
    // One line: every book move has weight 99 but the root's d2d4 (0), so
    // each position is reached for sure and the entropy is 0.
    EXPECT_EQ(gesehen[0], "info book entropy       0.00");
}

TEST(BuchBefehle, ExitPositionsAreSearchedAndLearned) {
    TempOrdner o;
    std::ofstream(o.datei("breit.opn")) << "e2e4 1 e7e5 1 * c7c5 1 * * d2d4 2 * * -1\n";
    {
        Sitzung s(o);
        std::vector<std::string> gesehen;
        s.befehle({"book entropy breit.opn", "book positions breit.opn out exits.txt",
                   "book makepos exits.txt out ergebnisse.txt nodes 200 hash 1", "book addpos ergebnisse.txt value 500",
                   "book writemem speicher.bin", "book addpos fehlt.txt", "book makepos fehlt.txt out x.txt"},
                  &gesehen);
        // Start 1, e4 1/3, d4 2/3, e5 and c5 1/6 each.
        const double h = -((1.0 / 3) * std::log2(1.0 / 3) + (2.0 / 3) * std::log2(2.0 / 3) + 2 * (1.0 / 6) * std::log2(1.0 / 6));
        char erwartet[64];
        std::snprintf(erwartet, sizeof erwartet, "info book entropy %10.2f", h);
        EXPECT_EQ(gesehen[0], std::string(erwartet));
    }
    const std::vector<std::string> exits = zeilenVon(liesDatei(o.datei("exits.txt")));
    ASSERT_EQ(exits.size(), 1u) << "only after 1.e4 do all moves leave the book";
    EXPECT_EQ(exits[0].substr(0, exits[0].find(' ')), "0.3333333333");
    const std::vector<std::string> ergebnisse = zeilenVon(liesDatei(o.datei("ergebnisse.txt")));
    ASSERT_EQ(ergebnisse.size(), 1u);
    EXPECT_EQ(ergebnisse[0].substr(ergebnisse[0].rfind("rnbqkbnr/pppppppp")), exits[0].substr(exits[0].find(' ') + 1));
    // One record, 8 + 48 bytes after the 25 bytes of header.
    EXPECT_EQ(liesDatei(o.datei("speicher.bin")).size(), 25u + 56);
    EXPECT_FALSE(std::filesystem::exists(o.datei("x.txt")));
}

TEST(BuchBefehle, DeleteAndTheOtherExportForms) {
    TempOrdner o;
    std::ofstream(o.datei("partien.pgn")) << SpielE4;
    {
        Sitzung s(o);
        s.befehle({"book add partien.pgn", "book delete", "book writemem nach_delete.bin",             // dropped
                   "book add partien.pgn", "book write960 x.opn threshold 1000", "book writemem nach_960.bin",  // dropped
                   "book add partien.pgn", "book writeEPD epd.opn threshold 1000 width 10", "book writemem nach_epd.bin",
                   "book readmem nirgends.bin", "book lock", "book writemem gesperrt.bin"});
    }
    for (const char* fehlt : {"nach_delete.bin", "x.opn", "nach_960.bin", "nach_epd.bin", "gesperrt.bin"})
        EXPECT_FALSE(std::filesystem::exists(o.datei(fehlt))) << fehlt;
    EXPECT_EQ(wurzelzuege(liesDatei(o.datei("epd.opn")), true), std::set<std::string>{"e2e4"});
}

TEST(BuchBefehle, MessagesForFilesThatCannotBeUsed) {
    TempOrdner o;
    std::ofstream(o.datei("kaputt.bin")) << "nonsense";
    std::ofstream(o.datei("partien.pgn")) << SpielE4;
    EngineProcess p(ENGINE_PATH, {}, o.pfad.string());
    p.send("uci");
    for (const char* z : {"book readmem kaputt.bin", "book addpos fehlt.txt", "book makepos fehlt.txt out x.txt",
                          "book makepos partien.pgn out ./partien.pgn", "book entropy fehlt.opn",
                          "book add partien.pgn", "book write nirgends/buch.opn", "book writemem speicher.bin",
                          "isready"})
        p.send(z);
    EXPECT_TRUE(p.waitForLine("readyok", 60s));
    p.send("quit");
    EXPECT_EQ(p.waitExit(30s), 0);
    const std::string fehler = p.errorOutput();
    for (const char* teil : {"info string book store not read: kaputt.bin is damaged",
                             "Fehler beim Öffnen der Datei fehlt.txt", "Fehler beim Öffnen von fehlt.txt",
                             "info string book not read: cannot open fehlt.opn",
                             "info string error opening the output file ./partien.pgn: it is the input file",
                             "info string error opening the output file nirgends/buch.opn"})
        EXPECT_NE(fehler.find(teil), std::string::npos) << teil << "\n" << fehler;
    EXPECT_EQ(liesDatei(o.datei("partien.pgn")), SpielE4) << "the input of makepos is not emptied";
    EXPECT_TRUE(std::filesystem::exists(o.datei("speicher.bin"))) << "a failed export keeps what was learned";
}


// An export works on a copy of the store: one that fails (its folder is
// missing) leaves the store as it was, so that the retry writes the book a
// first attempt would have, and "writemem" saves what was learned.
TEST(BuchBefehle, FailedExportLeavesTheStoreAsItWas) {
    TempOrdner o;
    // Two games that part at Black's 20th move with opposite results, so
    // that the backup blends a child's sums into its parent's.
    std::string verloren = SpielE4;
    verloren.replace(verloren.find("\"1-0\""), 5, "\"0-1\"");
    verloren.replace(verloren.find(" Nxd6 1-0"), 9, " 0-1");
    std::ofstream(o.datei("partien.pgn")) << SpielE4 << verloren;
    Sitzung s(o);
    s.befehle({"book add partien.pgn", "book writemem vorher.bin", "book write nirgends/buch.opn threshold 100",
               "book writemem nachher.bin", "book write wieder.opn threshold 100", "book readmem vorher.bin",
               "book write direkt.opn threshold 100"});
    const std::string vorher = liesDatei(o.datei("vorher.bin"));
    ASSERT_GT(vorher.size(), 25u);
    EXPECT_EQ(liesDatei(o.datei("nachher.bin")), vorher);
    const std::string buch = liesDatei(o.datei("direkt.opn"));
    EXPECT_EQ(wurzelzuege(buch, false), std::set<std::string>{"e2e4"}) << buch;
    EXPECT_EQ(liesDatei(o.datei("wieder.opn")), buch);
}

// The sub-commands are found anywhere in the line, so a file name can hold
// one: every "book" line is answered with the sub-command that ran and what
// it did.
TEST(BuchBefehle, EachLineSaysWhichSubCommandRan) {
    TempOrdner o;
    std::ofstream(o.datei("partien.pgn")) << SpielE4;
    std::ofstream(o.datei("lockgames.pgn")) << SpielD4;
    std::ofstream(o.datei("eins.opn")) << "e2e4 1 * * -1\n";
    Sitzung s(o);
    const std::vector<std::pair<std::string, std::string>> faelle = {
        {"book add lockgames.pgn", "info string book lock: there is no store"},
        {"book add partien.pgn value 500", "info string book add partien.pgn: 1 games read, 1 learned"},
        {"book add lockgames.pgn", "info string book lock: no new moves are learned"},
        {"book unlock", "info string book unlock: new moves are learned"},
        {"book writemem speicher.bin", "info string book writemem speicher.bin: 40 records written"},
        {"book readmem speicher.bin", "info string book readmem speicher.bin: 40 records"},
        {"book add fehlt.pgn", "info string book add fehlt.pgn: not read to its end, 0 games read, 0 learned"},
        {"book entropy eins.opn", "info string book entropy eins.opn: 1 entries"},
        {"book positions fehlt.opn out aus.txt", "info string book positions fehlt.opn: not read"},
        {"book write nirgends/b.opn", "info string book write nirgends/b.opn: not written, the store is kept"},
        {"book write960 x.opn", "info string book write960 x.opn: nothing written, the store is discarded"},
        {"book writemem speicher.bin", "info string book writemem speicher.bin: there is no store"},
        {"book addpos fehlt.txt", "info string book addpos fehlt.txt: not read"},
        {"book delete", "info string book delete: the store is discarded"},
        {"book nonsense", "info string book: no sub-command"},
    };
    for (const auto& [befehl, antwort] : faelle) {
        s.p.send(befehl);
        EXPECT_EQ(s.p.waitForPrefix("info string book", 120s), antwort) << befehl;
    }
}
