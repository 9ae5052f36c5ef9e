// Creating bitbases: the sets built in a temporary folder agree with the
// independent endgame solver on random positions, every stored block comes
// back from the encoder byte for byte, missing smaller bitbases stop the
// creation, and the program's switches and search use the files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bitbase_vergleich.h"
#include "board/stellung.h"
#include "engine_process.h"
#include "fehlerausgabe.h"
#include "knowledge/bitbase_ersteller.h"
#include "temp_ordner.h"

using namespace std::chrono_literals;
using namespace halveric;
using protocol::EngineProcess;

namespace {

constexpr auto Grosszuegig = 60s;

const std::vector<std::string> DreiSteine = {"KDK", "KKD", "KTK", "KKT", "KLK",
                                             "KKL", "KSK", "KKS", "KBK", "KKB"};

orakel::Endspielorakel& loeser() {
    static orakel::Endspielorakel o;
    return o;
}

void erstelle(const TempOrdner& ordner, const std::vector<std::string>& namen) {
    for (const std::string& name : namen) ASSERT_EQ(create_bitbase(name.c_str(), ordner.pfad.string()), 0) << name;
}

void erwarteUebereinstimmung(const TempOrdner& ordner, const std::vector<std::string>& namen, int anzahl) {
    std::uint64_t saat = 101;
    for (const std::string& name : namen) {
        const pruefung::Vergleich v = pruefung::vergleiche(name, ordner.pfad.string(), anzahl, ++saat, loeser());
        EXPECT_EQ(v.stellungen, anzahl) << name;
        EXPECT_EQ(v.unbekannt, 0) << name;
        EXPECT_EQ(v.abweichungen, 0) << name << (v.beispiele.empty() ? "" : ": " + v.beispiele[0]);
        const pruefung::Rundlauf r = pruefung::rundlauf(ordner.pfad.string(), name);
        EXPECT_TRUE(r.lesbar) << name;
        EXPECT_EQ(r.abweichend, 0u) << name;
    }
}

}  // namespace

TEST(BitbaseErstellung, ThreePieceSetAgreesWithTheSolver) {
    initialisiereBrett();
    TempOrdner ordner;
    erstelle(ordner, DreiSteine);
    erwarteUebereinstimmung(ordner, DreiSteine, 1500);
}

TEST(BitbaseErstellung, TwoQueensAgreeWithTheSolver) {
    initialisiereBrett();
    TempOrdner ordner;
    erstelle(ordner, {"KDK", "KKD", "KDDK", "KKDD"});
    erwarteUebereinstimmung(ordner, {"KDDK", "KKDD"}, 1500);
}

// Nothing is written when a smaller bitbase is missing: a promotion needs
// the bitbase of the promoted material, a capture the one without the piece
// (unless what is left can never win). Each missing file is named before
// anything is computed; so is an output that cannot be written.
TEST(BitbaseErstellung, MissingSmallerBitbasesStopTheCreation) {
    initialisiereBrett();
    TempOrdner ordner;
    const std::string o = ordner.pfad.string();
    std::filesystem::create_directory(ordner.datei("KDK.abb"));
    const std::vector<std::pair<std::string, std::string>> faelle = {
        {"KBK", "Fehler in UmwPruefen: " + o + "/KDK.abb is damaged"},
        {"KBK", "Fehler in UmwPruefen: " + o + "/KSK.abb is missing"},
        {"KTKS", "Fehler in BitPruefen: " + o + "/KTK.abb is missing\n"},
        {"KDK", "cannot write " + o + "/KDK.abb: it is a folder"}};
    for (const auto& [name, meldung] : faelle) {
        std::string fehler;
        {
            Fehlerausgabe f(ordner.datei("stderr"));
            EXPECT_NE(create_bitbase(name.c_str(), ordner.pfad.string()), 0) << name;
            fehler = f.text();
        }
        EXPECT_NE(fehler.find(meldung), std::string::npos) << name << ": " << fehler;
        EXPECT_EQ(fehler.find("KKS.abb"), std::string::npos) << "rook and knight less one rook never wins";
        EXPECT_TRUE(name == "KDK" || !std::filesystem::exists(ordner.datei(name + ".abb"))) << name;
        EXPECT_FALSE(std::filesystem::exists(ordner.datei(name + ".abb.tmp"))) << name;
    }
    for (const char* name : {"KQK", "KTDK", "KK", "KDTLSK"})
        EXPECT_NE(create_bitbase(name, ordner.pfad.string()), 0) << name;
}

TEST(BitbaseProgramm, CreateAndExplainThroughTheSwitches) {
    TempOrdner ordner;
    {
        EngineProcess p(ENGINE_PATH, {"--CreateBitbase", "KTK"}, ordner.pfad.string());
        EXPECT_EQ(p.readLine(Grosszuegig), "KTK: Iteration 0 fertig");
        std::string zeile;
        int k = 0;
        while (auto z = p.readLine(Grosszuegig)) {
            zeile = *z;
            EXPECT_EQ(zeile.rfind("KTK: Iteration " + std::to_string(++k) + ": ", 0), 0u) << zeile;
        }
        EXPECT_TRUE(zeile.ends_with(": 0")) << "the last iteration finds no new win: " << zeile;
        EXPECT_EQ(p.waitExit(Grosszuegig), 0);
    }
    EXPECT_TRUE(std::filesystem::exists(ordner.datei("KTK.abb")));
    {
        EngineProcess p(ENGINE_PATH, {"--ExplainBitbase", "KTK"}, ordner.pfad.string());
        EXPECT_EQ(p.waitExit(Grosszuegig), 0);
    }
    std::ifstream dump(ordner.datei("KTK.txt"));
    std::string erste;
    std::getline(dump, erste);
    EXPECT_EQ(erste, "#################");
    {
        // Nothing is computed: no iteration is reported.
        EngineProcess p(ENGINE_PATH, {"--CreateBitbase", "KBK"}, ordner.pfad.string());
        EXPECT_FALSE(p.readLine(Grosszuegig));
        EXPECT_NE(p.waitExit(Grosszuegig), 0);
        EXPECT_EQ(p.errorOutput(), "Fehler in UmwPruefen: ./KDK.abb is missing\n"
                                   "Fehler in UmwPruefen: ./KLK.abb is missing\n"
                                   "Fehler in UmwPruefen: ./KSK.abb is missing\n");
    }
    {
        std::filesystem::create_directory(ordner.datei("KTKT.abb"));
        EngineProcess p(ENGINE_PATH, {"--CreateBitbase", "KTKT"}, ordner.pfad.string());
        EXPECT_FALSE(p.readLine(Grosszuegig));
        EXPECT_NE(p.waitExit(Grosszuegig), 0);
        EXPECT_EQ(p.errorOutput(), "Fehler in BitPruefen: ./KKT.abb is missing\n"
                                   "cannot write ./KTKT.abb: it is a folder\n");
    }
    {
        EngineProcess p(ENGINE_PATH, {"--ExplainBitbase", "KDK"}, ordner.pfad.string());
        EXPECT_NE(p.waitExit(Grosszuegig), 0) << "no KDK.abb";
    }
}

// The build script takes material names after its options, as its usage
// line shows them.
TEST(BitbaseProgramm, BuildScriptTakesNamesAfterItsOptions) {
    TempOrdner ordner;
    EngineProcess p(PYTHON, {ERSTELLE_BITBASEN, ENGINE_PATH, ordner.pfad.string(), "--steine", "2", "KDK"});
    EXPECT_EQ(p.waitExit(Grosszuegig), 0) << p.errorOutput();
    EXPECT_TRUE(std::filesystem::exists(ordner.datei("KDK.abb")));
}

// Black must play Kd6 to draw. The search alone took Kc6 at depth 8, which
// loses; with the bitbases it finds the draw.
TEST(BitbaseProgramm, TheSearchHoldsADrawItCannotSeeAlone) {
    initialisiereBrett();
    TempOrdner ordner;
    erstelle(ordner, DreiSteine);
    const std::string fen = "8/8/8/2k2P2/8/4K3/8/8 b - - 0 1";
    ASSERT_EQ(loeser().wert(fen), 0);
    ASSERT_EQ(loeser().wert("8/8/3k4/5P2/8/4K3/8/8 w - - 0 1"), 0) << "Kd6 draws";
    ASSERT_EQ(loeser().wert("8/8/2k5/5P2/8/4K3/8/8 w - - 0 1"), 1) << "Kc6 loses";

    auto zug = [&](int mib) {  // the move chosen with a cache of `mib` MiB
        EngineProcess p(ENGINE_PATH);
        p.send("uci");
        EXPECT_TRUE(p.waitForLine("uciok", Grosszuegig));
        p.send("setoption name BitbaseCache value " + std::to_string(mib));
        p.send("setoption name BitbasePath value " + ordner.pfad.string());
        p.send("position fen " + fen);
        p.send("go depth 8");
        const auto z = p.waitForPrefix("bestmove", Grosszuegig);
        p.send("quit");
        return z ? z->substr(9, 4) : std::string("none");
    };
    EXPECT_EQ(zug(4), "c5d6");
}
