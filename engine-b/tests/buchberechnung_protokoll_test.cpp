// The book calculation ("--book") as a user runs it: cycles killed and
// resumed, the tree printed, exported and played from, wrong parameters, a
// damaged tree, and games added from PGN.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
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

// The book calculation with small searches (and no progress lines unless
// asked for), in its own folder.
struct Rechnung {
    TempOrdner ordner;
    std::unique_ptr<EngineProcess> starte(std::vector<std::string> argumente, const std::string& budget = "3000",
                                          const std::string& fortschrittMs = "3600000") {
        argumente.insert(argumente.begin(), {budget, "2", fortschrittMs, "--book"});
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
    const std::string eingelesen = liesDatei(r.ordner.datei("Buchberechnung.tmp.bin"));
    EXPECT_EQ(eingelesen.size(), 8u + 5 * 24 + 4 * 24);

    // A file that cannot be read saves nothing: the import before stays.
    std::filesystem::create_directory(r.ordner.datei("ordner.pgn"));
    for (const char* falsch : {"nothere.pgn", "ordner.pgn"}) {
        EngineProcess q(ENGINE_PATH, {"--book", "pgn", falsch}, r.ordner.pfad.string());
        EXPECT_EQ(q.waitExit(60s), 1) << falsch;
        EXPECT_NE(q.errorOutput().find(std::string("file ") + falsch + " line 1 char 1: Cannot open file"),
                  std::string::npos)
            << q.errorOutput();
        EXPECT_EQ(liesDatei(r.ordner.datei("Buchberechnung.tmp.bin")), eingelesen) << falsch;
    }
}

// One search of the calculation can run for hours: a line with the cycle,
// the nodes so far and the position searched longest comes at a fixed
// interval, whatever the searches do.
TEST(Buchberechnung, ProgressLinesAtAFixedInterval) {
    Rechnung r;
    auto p = r.starte({}, "3000000000", "200");
    std::vector<std::string> fortschritt;
    for (auto ende = std::chrono::steady_clock::now() + 120s;
         std::chrono::steady_clock::now() < ende && fortschritt.size() < 4;) {
        std::this_thread::sleep_for(50ms);
        fortschritt.clear();
        for (const std::string& z : zeilenVon(p->errorOutput()))
            if (z.rfind("--book progress: cycle ", 0) == 0) fortschritt.push_back(z);
    }
    ::kill(p->pid(), SIGKILL);
    p->waitExit(30s);
    ASSERT_GE(fortschritt.size(), 4u);
    unsigned long long vorher = 0;
    for (const std::string& z : fortschritt) {
        const std::size_t n = z.find(" nodes so far");
        ASSERT_NE(n, std::string::npos) << z;
        const unsigned long long knoten = std::stoull(z.substr(z.rfind(' ', n - 1) + 1));
        EXPECT_GE(knoten, vorher) << z;
        vorher = knoten;
    }
    EXPECT_GT(vorher, 0u) << fortschritt.back();
    // The first cycle searches the initial position.
    EXPECT_NE(fortschritt.back().find("cycle 1, "), std::string::npos) << fortschritt.back();
    EXPECT_NE(fortschritt.back().find("; searching rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"),
              std::string::npos)
        << fortschritt.back();
}
