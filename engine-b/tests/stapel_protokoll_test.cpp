// The batch jobs run as a user runs them: "--CSVN" and "--Testpos" on small
// files, their argument counts, and a training-position job killed in the
// middle and started again.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "board/stellung.h"
#include "engine_process.h"
#include "temp_ordner.h"

using namespace std::chrono_literals;
using protocol::EngineProcess;

// Wrong argument counts are no job: each argument is reported and the engine
// waits for its first command as usual.
TEST(Stapelauftraege, WrongArgumentCountsStartTheDialogue) {
    for (const std::vector<std::string>& argumente : std::vector<std::vector<std::string>>{
             {"--Testpos"}, {"--Testpos", "a", "b"}, {"--CSVN", "ein.epd"}, {"--CSVN", "a", "b", "c"}}) {
        EngineProcess p(ENGINE_PATH, argumente);
        p.send("uci");
        EXPECT_TRUE(p.waitForLine("uciok", 60s)) << argumente.size();
        p.send("quit");
        EXPECT_EQ(p.waitExit(30s), 0);
        std::string erwartet;
        for (std::size_t i = 0; i < argumente.size(); ++i)
            erwartet += "illegal command line argument argv[" + std::to_string(i + 1) + "] = \"" + argumente[i] + "\"\n";
        EXPECT_EQ(p.errorOutput(), erwartet);
    }
}

TEST(Bestzugliste, BestMovesInInputOrder) {
    TempOrdner ordner;
    // Easy tactics (each answer agrees with stockfish), a mated side, a line
    // that is no position, EPD operations after the position, CR/LF.
    const std::vector<std::pair<std::string, std::string>> faelle = {
        {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "d1d8"},
        {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", "h5f7"},
        {"rnb1kbnr/pppp1ppp/8/4p3/5PPq/8/PPPPP2P/RNBQKBNR w KQkq - 1 3", "(not found)"},
        {"4k3/8/8/3q4/8/8/3R4/3K4 w - - 0 1 bm Rxd5; id \"hanging queen\";", "d2d5"},
        {"no position here", "(not found)"},
        {"2kr4/ppp5/8/8/8/8/5PPP/1q4K1 w - -", "(not found)"},
        {"k7/8/1K6/8/8/8/8/7R w - - 0 1", "h1h8"},
        {"r2qkb1r/ppp2ppp/2n5/3np3/2B5/5Q2/PPPP1PPP/RNB1K2R w KQkq - 0 7", "c4d5"},
    };
    std::string eingabe;
    for (const auto& [stellung, zug] : faelle) eingabe += stellung + "  \r\n";
    eingabe += "\n";  // a blank line gives no line
    std::ofstream(ordner.datei("ein.epd"), std::ios::binary) << eingabe;

    EngineProcess p(ENGINE_PATH, {"--CSVN", ordner.datei("ein.epd"), ordner.datei("aus.epd")});
    ASSERT_EQ(p.waitExit(120s), 0) << p.errorOutput();
    const std::vector<std::string> aus = zeilenVon(liesDatei(ordner.datei("aus.epd")));
    ASSERT_EQ(aus.size(), faelle.size());
    for (std::size_t i = 0; i < faelle.size(); ++i)
        EXPECT_EQ(aus[i], faelle[i].first + " bm " + faelle[i].second);
}

TEST(Bestzugliste, UnreadableInputIsReported) {
    TempOrdner ordner;
    EngineProcess p(ENGINE_PATH, {"--CSVN", ordner.datei("fehlt.epd"), ordner.datei("aus.epd")});
    EXPECT_EQ(p.waitExit(60s), 1);
    EXPECT_NE(p.errorOutput().find("fehlt.epd"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(ordner.datei("aus.epd")));
}

// Opening the output empties it: the job refuses an output that is its
// input, by whatever name, and leaves the input as it was.
TEST(Bestzugliste, OutputThatIsTheInputIsRefused) {
    TempOrdner ordner;
    const std::string eingabe = "k7/8/1K6/8/8/8/8/7R w - - 0 1\n";
    const std::string datei = ordner.datei("same.epd");
    std::ofstream(datei) << eingabe;
    std::filesystem::create_symlink("same.epd", ordner.datei("link.epd"));
    std::filesystem::create_hard_link(datei, ordner.datei("hart.epd"));
    for (const std::string& aus :
         {datei, ordner.pfad.string() + "/./same.epd", ordner.datei("link.epd"), ordner.datei("hart.epd")}) {
        EngineProcess p(ENGINE_PATH, {"--CSVN", datei, aus});
        EXPECT_EQ(p.waitExit(60s), 1) << aus;
        EXPECT_EQ(p.errorOutput(), "the output file " + aus + " is the input file\n");
        EXPECT_EQ(liesDatei(datei), eingabe) << aus;
    }
}

namespace {

// A training-position job on the five games of the fixture, in its own folder.
struct Testposlauf {
    TempOrdner ordner;
    Testposlauf() {
        std::filesystem::copy_file(TESTPOS_PGN, ordner.datei("spiele.pgn"));
        std::ofstream(ordner.datei("steuer.txt")) << "stellungen.txt\n0\nspiele.pgn\n";
    }
    std::unique_ptr<EngineProcess> starte() {
        return std::make_unique<EngineProcess>(TESTPOS_LAUF, std::vector<std::string>{"steuer.txt", Budget},
                                               ordner.pfad.string());
    }
    // Started, and killed as soon as the positions file shows anything.
    void toeteNachDerErstenZeile() {
        auto p = starte();
        for (auto ende = std::chrono::steady_clock::now() + 300s;
             std::chrono::steady_clock::now() < ende && stellungen().empty() && p->running();)
            std::this_thread::sleep_for(1ms);
        ::kill(p->pid(), SIGKILL);
        p->waitExit(30s);
    }
    std::string stellungen() const { return liesDatei(ordner.datei("stellungen.txt")); }
    std::string steuerung() const { return liesDatei(ordner.datei("steuer.txt")); }

    static constexpr const char* Budget = "20000";
};

}  // namespace

// One run through (its lines checked against the rules of the format), a
// second run that finds every game done, and a run killed after its first
// line and started again, which must end with the same files.
TEST(Testpos, LinesFollowTheGamesAndAKilledJobResumesToTheSameFile) {
    Testposlauf ganz;
    auto p = ganz.starte();
    ASSERT_EQ(p->waitExit(300s), 0) << p->errorOutput();
    std::vector<std::string> ausgabe;
    while (auto z = p->readLine(1s)) ausgabe.push_back(*z);
    ASSERT_EQ(ausgabe.size(), 5u);
    EXPECT_EQ(ausgabe.front(), "<stellungen.txt>: Partie      1");

    halveric::initialisiereBrett();
    const std::string erwartet = ganz.stellungen();
    const std::vector<std::string> z = zeilenVon(erwartet);
    ASSERT_GT(z.size(), 20u);
    for (const std::string& zeile : z) {
        ASSERT_GT(zeile.size(), 20u) << zeile;
        const long wert = std::stol(zeile.substr(0, 8)), suche = std::stol(zeile.substr(8, 8));
        const int ergebnis = std::stoi(zeile.substr(16, 3));
        halveric::Stellung_t st;
        ASSERT_EQ(zeile[19], ' ') << zeile;
        ASSERT_TRUE(halveric::leseFenMitZaehlern(st, zeile.c_str() + 20)) << zeile;
        const std::uint64_t k = halveric::berechneSchluessel(st);
        EXPECT_LE(std::abs(wert), long(std::min(850 + k % 2651, 850 + k % 4151))) << zeile;
        EXPECT_TRUE(std::abs(suche) > 1 && std::abs(suche) <= 450000) << zeile;
        // Every game of the fixture has a winner; the result is from the side to move's view.
        EXPECT_EQ(std::abs(ergebnis), 1) << zeile;
    }
    EXPECT_EQ(zeilenVon(ganz.steuerung())[1], "5");
    auto nochmal = ganz.starte();
    ASSERT_EQ(nochmal->waitExit(60s), 0);
    EXPECT_EQ(ganz.stellungen(), erwartet) << "done games are not done again";

    Testposlauf lauf;
    lauf.toeteNachDerErstenZeile();
    EXPECT_LT(lauf.stellungen().size(), erwartet.size()) << "killed too late to show anything";
    EXPECT_EQ(erwartet.compare(0, lauf.stellungen().size(), lauf.stellungen()), 0) << "not a prefix";
    auto weiter = lauf.starte();
    ASSERT_EQ(weiter->waitExit(300s), 0) << weiter->errorOutput();
    EXPECT_EQ(lauf.stellungen(), erwartet);
    EXPECT_EQ(lauf.steuerung(), ganz.steuerung());
}

// Two jobs may share one positions file. A job killed and started again
// keeps every line the other job appended meanwhile, and still writes each of
// its own lines once, in the order of a run through.
TEST(Testpos, ARestartKeepsTheLinesAnotherJobAppended) {
    Testposlauf ganz;
    auto p = ganz.starte();
    ASSERT_EQ(p->waitExit(300s), 0) << p->errorOutput();
    const std::string eigene = ganz.stellungen();

    Testposlauf lauf;
    lauf.toeteNachDerErstenZeile();
    const std::string bisher = lauf.stellungen();
    ASSERT_LT(bisher.size(), eigene.size()) << "killed too late to show anything";
    ASSERT_EQ(eigene.compare(0, bisher.size(), bisher), 0) << "not a prefix";
    // The other job's lines: positions of five pieces, which this job never takes.
    std::string fremde;
    for (int i = 0; i < 20; ++i) {
        const int f = i % 8;
        const std::string reihe1 = (f ? std::to_string(f) : "") + "K" + (f < 7 ? std::to_string(7 - f) : "");
        fremde += "     100     200  1 " + std::string(i < 8 ? "4k3" : i < 16 ? "k7" : "7k") + "/8/8/8/8/8/PPP5/" +
                  reihe1 + " w - - 0 1\n";
    }
    std::ofstream(lauf.ordner.datei("stellungen.txt"), std::ios::app) << fremde;
    auto weiter = lauf.starte();
    ASSERT_EQ(weiter->waitExit(300s), 0) << weiter->errorOutput();
    EXPECT_EQ(lauf.stellungen(), bisher + fremde + eigene.substr(bisher.size()));
    EXPECT_EQ(lauf.steuerung(), ganz.steuerung());
}
