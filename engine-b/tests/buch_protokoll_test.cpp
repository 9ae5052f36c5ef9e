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

#include "engine_process.h"
#include "temp_ordner.h"

using namespace std::chrono_literals;
using protocol::EngineProcess;

namespace {

const char* const SpielE4 =
    "[White \"a\"][Black \"b\"][Result \"1-0\"]\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 "
    "7. Bb3 d6 8. c3 O-O 9. h3 Nb8 10. d4 Nbd7 11. c4 c6 12. cxb5 axb5 13. Nc3 Bb7 14. Bg5 b4 15. Nb1 h6 "
    "16. Bh4 c5 17. dxe5 Nxe4 18. Bxe7 Qxe7 19. exd6 Qf6 20. Nbd2 Nxd6 1-0\n\n";
const char* const SpielD4 =
    "[White \"a\"][Black \"b\"][Result \"0-1\"]\n1. d4 d5 2. c4 e6 3. Nc3 Nf6 4. Bg5 Be7 5. e3 O-O 6. Nf3 Nbd7 "
    "7. Rc1 c6 8. Bd3 dxc4 9. Bxc4 Nd5 10. Bxe7 Qxe7 11. O-O Nxc3 12. Rxc3 e5 13. Qc2 exd4 14. exd4 Nf6 "
    "15. Re1 Qd6 16. Ne5 Be6 17. Bxe6 fxe6 18. Nc4 Qd5 19. Ne3 Qd6 20. Qb3 b6 0-1\n\n";
const char* const SpielC4 =
    "[White \"a\"][Black \"b\"][Result \"1-0\"]\n1. c4 e5 2. Nc3 Nf6 3. g3 d5 4. cxd5 Nxd5 5. Bg2 Nb6 6. Nf3 Nc6 "
    "7. O-O Be7 8. d3 O-O 9. a3 Be6 10. b4 f6 11. Bb2 Qe8 12. Ne4 Qf7 13. Nc5 Bxc5 14. bxc5 Nd5 15. Qc2 Rfd8 "
    "16. Rfc1 Rd7 17. Nd2 Rad8 1-0\n\n";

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

// The moves (first token) of the top list of a text book written by the
// export: one per line at the line's start.
std::set<std::string> wurzelzuege(const std::string& buch, bool mitGewicht) {
    std::set<std::string> z;
    for (const std::string& zeile : zeilenVon(buch)) {
        std::istringstream ein(zeile);
        std::string zug;
        int gewicht;
        if (zeile.rfind("  ", 0) == 0 && zeile.size() > 2 && zeile[2] != ' ' && (ein >> zug >> gewicht) &&
            (!mitGewicht || gewicht > 0))
            z.insert(zug);
    }
    return z;
}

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

TEST(BuchBefehle, MessagesForFilesThatCannotBeUsed) {
    TempOrdner o;
    std::ofstream(o.datei("kaputt.bin")) << "nonsense";
    std::ofstream(o.datei("partien.pgn")) << SpielE4;
    EngineProcess p(ENGINE_PATH, {}, o.pfad.string());
    p.send("uci");
    for (const char* z : {"book readmem kaputt.bin", "book addpos fehlt.txt", "book makepos fehlt.txt out x.txt",
                          "book entropy fehlt.opn", "book add partien.pgn", "book write nirgends/buch.opn",
                          "book writemem speicher.bin", "isready"})
        p.send(z);
    EXPECT_TRUE(p.waitForLine("readyok", 60s));
    p.send("quit");
    EXPECT_EQ(p.waitExit(30s), 0);
    const std::string fehler = p.errorOutput();
    for (const char* teil : {"info string book store not read: kaputt.bin is damaged",
                             "Fehler beim Öffnen der Datei fehlt.txt", "Fehler beim Öffnen von fehlt.txt",
                             "info string book not read: cannot open fehlt.opn",
                             "info string error opening the output file nirgends/buch.opn"})
        EXPECT_NE(fehler.find(teil), std::string::npos) << teil << "\n" << fehler;
    EXPECT_TRUE(std::filesystem::exists(o.datei("speicher.bin"))) << "a failed export keeps what was learned";
}

namespace {

// The book calculation with small searches, in its own folder.
struct Rechnung {
    TempOrdner ordner;
    std::unique_ptr<EngineProcess> starte(std::vector<std::string> argumente) {
        argumente.insert(argumente.begin(), {"3000", "2", "--book"});
        return std::make_unique<EngineProcess>(BUCH_LAUF, argumente, ordner.pfad.string());
    }
    std::string baum() const { return liesDatei(ordner.datei("Buchberechnung.bin")); }
};

}  // namespace

TEST(Buchberechnung, CyclesKilledAndResumedThenPlayedFrom) {
    Rechnung r;
    // Run until the tree has been saved a few times, then kill it in the middle of a cycle.
    auto p = r.starte({});
    std::string gesichert;
    int sicherungen = 0;
    for (auto ende = std::chrono::steady_clock::now() + 300s; std::chrono::steady_clock::now() < ende && sicherungen < 4;) {
        const std::string jetzt = r.baum();
        if (!jetzt.empty() && jetzt != gesichert) {
            gesichert = jetzt;
            ++sicherungen;
        }
        std::this_thread::sleep_for(2ms);
    }
    ::kill(p->pid(), SIGKILL);
    p->waitExit(30s);
    ASSERT_EQ(sicherungen, 4);
    const std::string vorher = r.baum();
    EXPECT_GT(vorher.size(), 8u + 3 * 24) << "the tree grew";

    // Started again: the saved tree loads without a complaint and grows on.
    p = r.starte({});
    for (auto ende = std::chrono::steady_clock::now() + 300s;
         std::chrono::steady_clock::now() < ende && r.baum() == vorher;)
        std::this_thread::sleep_for(2ms);
    ::kill(p->pid(), SIGKILL);
    p->waitExit(30s);
    std::string meldungen;
    for (const std::string& z : zeilenVon(p->errorOutput()))
        if (z.rfind("--book: ", 0) != 0) meldungen += z + "\n";
    EXPECT_EQ(meldungen, "") << "no consistency message";
    EXPECT_NE(r.baum(), vorher);

    auto druck = r.starte({"print"});
    ASSERT_EQ(druck->waitExit(60s), 0);
    const auto gedruckt = druck->readLine(5s);
    ASSERT_TRUE(gedruckt);
    EXPECT_EQ(gedruckt->rfind("Fehlerbreite ", 0), 0u) << *gedruckt;
    EXPECT_EQ(druck->errorOutput(), "");

    auto export_ = r.starte({"write", "berechnet.opn", "50"});
    ASSERT_EQ(export_->waitExit(60s), 0);
    const std::string buch = liesDatei(r.ordner.datei("berechnet.opn"));
    const std::set<std::string> wurzel = wurzelzuege(buch, true);
    ASSERT_FALSE(wurzel.empty()) << buch;

    EngineProcess h(ENGINE_PATH, {}, r.ordner.pfad.string());
    h.send("uci");
    h.send("setoption name BookFile value berechnet.opn");
    h.send("position startpos");
    h.send("go depth 3");
    const auto zug = h.waitForPrefix("bestmove", 60s);
    ASSERT_TRUE(zug);
    EXPECT_TRUE(wurzel.count(zug->substr(9, 4))) << *zug << "\n" << buch;
    h.send("quit");
    h.waitExit(30s);
}

TEST(Buchberechnung, WrongParametersAndADamagedTree) {
    Rechnung r;
    for (const std::vector<std::string>& falsch : std::vector<std::vector<std::string>>{
             {"write"}, {"write", "a.opn", "x"}, {"write", "a.opn", "0"}, {"print", "x"}, {"pgn"}, {"rechne"}}) {
        EngineProcess p(ENGINE_PATH, [&] {
            std::vector<std::string> a{"--book"};
            a.insert(a.end(), falsch.begin(), falsch.end());
            return a;
        }());
        EXPECT_EQ(p.waitExit(60s), 255) << falsch[0];
        EXPECT_EQ(p.errorOutput(), "Parameter error\n") << falsch[0];
    }
    const std::string kaputt = std::string("\xd2\x04\0\0\x05\0\0\0", 8) + std::string(30, 'x');
    std::ofstream(r.ordner.datei("Buchberechnung.bin"), std::ios::binary) << kaputt;
    for (const std::vector<std::string>& modus : std::vector<std::vector<std::string>>{{}, {"print"}}) {
        auto p = r.starte(modus);
        EXPECT_EQ(p->waitExit(60s), 1);
        EXPECT_NE(p->errorOutput().find("Buchberechnung.bin is damaged"), std::string::npos) << p->errorOutput();
        EXPECT_EQ(r.baum(), kaputt) << "left as it was";
    }
}

TEST(Buchberechnung, GamesFromPgnGoToTheTemporaryFile) {
    Rechnung r;
    std::ofstream(r.ordner.datei("partien.pgn")) << SpielE4 << SpielD4;
    auto p = r.starte({"pgn", "partien.pgn"});
    ASSERT_EQ(p->waitExit(60s), 0) << p->errorOutput();
    EXPECT_FALSE(std::filesystem::exists(r.ordner.datei("Buchberechnung.bin")));
    // The initial position and two moves of each game: 5 nodes, 4 moves.
    EXPECT_EQ(liesDatei(r.ordner.datei("Buchberechnung.tmp.bin")).size(), 8u + 5 * 24 + 4 * 24);
}
