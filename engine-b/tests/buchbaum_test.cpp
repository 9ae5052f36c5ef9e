// The book calculation's tree: the cycle's numbers, the results of searches
// going into the tree, the backup, the checks at load, the export and the
// games added from PGN.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "board/angriffe.h"
#include "board/spielende.h"
#include "board/zugtext.h"
#include "knowledge/buchbaum.h"
#include "knowledge/normierung.h"
#include "temp_ordner.h"

using namespace halveric;

namespace {

Stellung_t ausFen(const char* fen) {
    Stellung_t st;
    EXPECT_TRUE(leseFenMitZaehlern(st, fen)) << fen;
    return st;
}

class Buchbaum : public testing::Test {
protected:
    static void SetUpTestSuite() { initialisiereBrett(); }
    TempOrdner ordner_;
};

// Adds a leaf with a known value below `von` by the move `text` (coordinates in the White-to-move form).
std::uint64_t blatt(Buchbaum_t& b, const Stellung_t& von, const char* text, std::int32_t wert) {
    const Zug_t z = textZuZug(von, text);
    Stellung_t kind;
    EXPECT_TRUE(Buchbaum_t::nachZug(von, z, kind)) << text;
    const std::uint64_t k = berechneSchluessel(kind);
    b.knoten[k].wert = wert;
    b.knoten[k].flags = WertBekannt;
    b.knoten[berechneSchluessel(von)].zuege.push_back({k, 0, z});
    return k;
}

}  // namespace

TEST_F(Buchbaum, NewTreeFirstCycleQueuesTheInitialPosition) {
    Buchbaum_t b;
    EXPECT_NEAR(-25 * std::log(0.1234), 52.3081, 1e-4);
    testing::internal::CaptureStdout();
    b.sichereZurueck();
    b.bereiteZyklusVor();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Fehlerbreite 52.3081\nBaumgröße: 1, Neue Knoten: 2 = 1*2 + 0, p: 52.704%\n");
    ASSERT_EQ(b.schlange.size(), 1u);
    EXPECT_TRUE(b.schlange.front().blattsuche);
    EXPECT_EQ(b.schlange.front().schluessel, Buchbaum_t::anfangsSchluessel());
    EXPECT_EQ(b.zaehler, 6797u);

    std::vector<std::uint32_t> folge{1234};
    Buchbaum_t c;
    for (int i = 0; i < 4; ++i) {
        c.naechsteFehlerbreite();
        folge.push_back(c.zaehler);
    }
    EXPECT_EQ(folge, (std::vector<std::uint32_t>{1234, 6797, 3360, 8923, 5486}));
}

// The second cycle of a new tree, worked out by hand: the initial position
// with e2e4 (30 for White) and d2d4 (20) searched. Width 9.6526; d2d4 weighs
// exp(-10 / 9.6526) = 0.3549 against 1, and the 18 moves not stored count
// 0.75 * 0.3549 each, so the reach of e2e4 is 16.27 % and of d2d4 5.77 %.
// The threshold starts at 100 and shrinks by 0.8 * 0.915 twice (three nodes,
// then one: odd) and then by 0.8 * 0.9; at 14.40 e2e4 is chosen for a leaf
// search, at 10.37 the initial position (10.37 < 0.0577 * 100 * 1.9) for an
// expansion, and two queued items are enough for three nodes.
TEST_F(Buchbaum, SecondCycleWorkedOutByHand) {
    const Stellung_t st = Buchbaum_t::anfang();
    Buchbaum_t b;
    testing::internal::CaptureStdout();
    b.sichereZurueck();
    b.bereiteZyklusVor();
    Buchauftrag_t a = b.naechsterAuftrag([] {});
    a.wert = 30;
    a.besterZug = textZuZug(st, "e2e4");
    a.legaleZuege = 20;
    b.legeErgebnis(a);
    Buchbaum_t zwischen = b;
    zwischen.sichereZurueck();
    EXPECT_TRUE(zwischen.knoten.at(Buchbaum_t::anfangsSchluessel()).flags & Markiert) << "one record, to a leaf";
    a = b.naechsterAuftrag([] {});
    a.wert = 20;
    a.besterZug = textZuZug(st, "d2d4");
    b.legeErgebnis(a);
    ASSERT_TRUE(b.zyklusFertig);
    testing::internal::GetCapturedStdout();

    testing::internal::CaptureStdout();
    b.sichereZurueck();
    b.bereiteZyklusVor();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Fehlerbreite 9.65259\nBaumgröße: 3, Neue Knoten: 3 = 1*2 + 1, p: 7.46478%\n");
    const Buchknoten_t& start = b.knoten.at(Buchbaum_t::anfangsSchluessel());
    EXPECT_EQ(start.wert, 30);
    ASSERT_EQ(start.zuege.size(), 2u);
    EXPECT_NEAR(start.zuege[0].gewicht, 0.162716, 1e-6);
    EXPECT_NEAR(start.zuege[1].gewicht, 0.0577437, 1e-6);
    EXPECT_NEAR(b.knoten.at(start.zuege[0].kind).wahrscheinlichkeit, 16.2716, 1e-4);
    ASSERT_EQ(b.schlange.size(), 2u);
    EXPECT_FALSE(b.schlange.front().blattsuche);
    EXPECT_EQ(b.schlange.front().schluessel, Buchbaum_t::anfangsSchluessel());
    EXPECT_EQ(b.schlange.back().schluessel, start.zuege[0].kind);
}

TEST_F(Buchbaum, LeafSearchAddsAChildAndComesBackAsAnExpansion) {
    // The white king has three legal moves.
    const Stellung_t st = ausFen("k7/8/8/8/8/8/8/K7 w - - 0 1");
    const std::uint64_t k = berechneSchluessel(st);
    Buchbaum_t b;
    b.knoten.clear();
    b.knoten[k] = Buchknoten_t{};
    b.schlange.push_back({k, true, schreibeFen(st)});
    b.zyklusFertig = false;

    Buchauftrag_t a = b.naechsterAuftrag([] { FAIL() << "no cycle end while work is queued"; });
    ASSERT_EQ(a.schluessel, k);
    EXPECT_EQ(b.wurzelzuege(st).size(), 3u);
    a.wert = 120;
    a.besterZug = textZuZug(st, "a1b2");
    a.legaleZuege = 3;
    b.legeErgebnis(a);
    EXPECT_EQ(b.knoten.at(k).legaleZuege, 3);
    ASSERT_EQ(b.knoten.at(k).zuege.size(), 1u);
    const Buchknoten_t& kind = b.knoten.at(b.knoten.at(k).zuege[0].kind);
    EXPECT_EQ(kind.wert, -120);
    EXPECT_EQ(kind.legaleZuege, 0);
    EXPECT_EQ(kind.flags, WertBekannt);
    EXPECT_EQ(b.wurzelzuege(st).size(), 2u);

    Buchauftrag_t weiter = b.naechsterAuftrag([] { FAIL(); });
    EXPECT_EQ(weiter.schluessel, k);
    EXPECT_FALSE(weiter.blattsuche) << "the same position, now to be expanded";

    // An expansion that finds no move to search completes the node, and with
    // nothing left the cycle is over.
    weiter.besterZug = 0;
    weiter.legaleZuege = 3;
    b.legeErgebnis(weiter);
    EXPECT_TRUE(b.knoten.at(k).flags & Vollstaendig);
    EXPECT_TRUE(b.zyklusFertig);
}

TEST_F(Buchbaum, ResultsLinkMovesIntoPositionsTheTreeHasAlready) {
    const Stellung_t st = Buchbaum_t::anfang();
    Buchbaum_t b;
    const std::uint64_t e4 = blatt(b, st, "e2e4", 0);
    b.knoten.at(e4).flags = 0;
    b.knoten.erase(Buchbaum_t::anfangsSchluessel());
    b.knoten[Buchbaum_t::anfangsSchluessel()] = Buchknoten_t{};
    // d2d4 is searched; e2e4 leads to a known position without being stored.
    Buchauftrag_t a{Buchbaum_t::anfangsSchluessel(), false, schreibeFen(st), 30, textZuZug(st, "d2d4"), 20, false};
    b.inArbeit = 1;
    b.legeErgebnis(a);
    std::vector<std::string> zuege;
    for (const Buchzug_t& z : b.knoten.at(Buchbaum_t::anfangsSchluessel()).zuege) zuege.push_back(zugText(st, Zug_t(z.zug)));
    EXPECT_EQ(zuege, (std::vector<std::string>{"d2d4", "e2e4"}));
}

TEST_F(Buchbaum, BackupMarksAndOrdersAndARepetitionCountsAsDraw) {
    // 1.Nf3 Nf6 2.Ng1 Ng8 returns to the initial position.
    const std::string pgn = ordner_.datei("kreis.pgn");
    std::ofstream(pgn) << "[White \"a\"][Black \"b\"][Result \"*\"] 1. Nf3 Nf6 2. Ng1 Ng8 3. e4 *\n";
    Buchbaum_t b;
    EXPECT_EQ(b.fuegePartienHinzu(pgn), 1);
    EXPECT_EQ(b.fuegePartienHinzu(pgn), 1);
    EXPECT_EQ(b.knoten.size(), 4u) << "two moves more each time; the fourth returns to the start";
    b.sichereZurueck();
    std::string text;
    b.drucke(text);
    // Each node has one record and is never complete, so each is marked for work ("*").
    EXPECT_EQ(text, "*\ng1f3 *\ng1f3 g8f6 *\ng1f3 g8f6 f3g1 *\ng1f3 g8f6 f3g1 f6g8  -->WDH\n");
    EXPECT_EQ(b.knoten.at(Buchbaum_t::anfangsSchluessel()).wert, 0);
}

TEST_F(Buchbaum, ExportWeighsMovesByTheirLossAgainstTheBest) {
    const Stellung_t st = Buchbaum_t::anfang();
    Buchbaum_t b;
    blatt(b, st, "c2c4", -50);   // 50 worse than the best
    blatt(b, st, "e2e4", -100);  // the best: 100 for White
    blatt(b, st, "d2d4", -75);   // 25 worse
    const std::string aus = ordner_.datei("baum.opn");
    ASSERT_TRUE(b.exportiere(aus, 50));
    EXPECT_EQ(b.knoten.at(Buchbaum_t::anfangsSchluessel()).wert, 100);
    EXPECT_EQ(liesDatei(aus), "  e2e4 99  *\n  d2d4 49  *\n  c2c4  0  * * -1\n");
    EXPECT_FALSE(b.exportiere(ordner_.datei("fehlt/baum.opn"), 50));

    // Black's moves are written as played.
    Buchbaum_t s;
    const Stellung_t nachE4 = spiegeln(ausFen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"));
    blatt(s, st, "e2e4", 0);
    s.knoten.at(berechneSchluessel(nachE4)).flags = 0;
    blatt(s, nachE4, "c2c4", 10);
    ASSERT_TRUE(s.exportiere(aus, 50));
    EXPECT_EQ(liesDatei(aus), "  e2e4 99   c7c5 99  * * * -1\n");
}

TEST_F(Buchbaum, FileRoundTripAndDamagedFilesAreRefused) {
    Buchbaum_t b;
    blatt(b, Buchbaum_t::anfang(), "e2e4", 7);
    b.zaehler = 4321;
    const std::string pfad = ordner_.datei("Buchberechnung.bin");
    ASSERT_TRUE(b.speichere(pfad));
    const std::string bytes = liesDatei(pfad);
    EXPECT_EQ(bytes.size(), 8u + 2 * 24 + 24);
    Buchbaum_t c;
    std::string fehler;
    ASSERT_EQ(c.lade(pfad, fehler), Buchbaum_t::Laden::Gelesen);
    EXPECT_EQ(c.zaehler, 4321u);
    EXPECT_EQ(c.knoten.size(), 2u);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(c.pruefeNachLaden());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    EXPECT_EQ(Buchbaum_t().lade(ordner_.datei("fehlt.bin"), fehler), Buchbaum_t::Laden::Fehlt);
    for (const std::string& kaputt : {bytes.substr(0, bytes.size() - 4), bytes + "x", bytes.substr(0, 6),
                                      std::string(bytes).replace(4, 4, std::string("\x03\0\0\0", 4))}) {
        std::ofstream(pfad, std::ios::binary) << kaputt;
        Buchbaum_t d;
        EXPECT_EQ(d.lade(pfad, fehler), Buchbaum_t::Laden::Beschaedigt);
        EXPECT_NE(fehler.find("is damaged"), std::string::npos) << fehler;
        EXPECT_EQ(d.knoten.size(), 1u) << "the tree stays as it was";
    }
}

TEST_F(Buchbaum, CheckAtLoadReportsAndRepairs) {
    const Stellung_t st = Buchbaum_t::anfang();
    Buchbaum_t b;
    const std::uint64_t e4 = blatt(b, st, "e2e4", 7);
    Buchknoten_t& start = b.knoten.at(Buchbaum_t::anfangsSchluessel());
    start.zuege.push_back({e4, 0, textZuZug(st, "d2d4")});  // a second move to the same child
    start.zuege.push_back({e4, 0, 0});                      // no move
    start.flags = AufPfad | Besucht;  // left by a walk that was cut off
    testing::internal::CaptureStderr();
    EXPECT_FALSE(b.pruefeNachLaden());
    const std::string fen = schreibeFen(st);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Bearbeitete Position gefunden\nGesperrte Position gefunden\nkorrigiert\n"
              "In Stellung " + fen + "\n\t Zug[0] = e2e4; Ziel = " + std::to_string(e4) + "\n\t Zug[1] = d2d4; Ziel = " +
                  std::to_string(e4) + "\nkorrigiert\nNullzug in " + fen + "\nkorrigiert\n");
    EXPECT_EQ(b.knoten.at(Buchbaum_t::anfangsSchluessel()).zuege.size(), 1u);
    for (const auto& [k, n] : b.knoten) EXPECT_EQ(n.flags & (AufPfad | Besucht), 0);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(b.pruefe(true));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // A complete node missing moves is reported; nothing can be repaired.
    b.knoten.at(Buchbaum_t::anfangsSchluessel()).flags = Vollstaendig;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(b.pruefe(true));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "19 fehlende Züge in vollständiger Stellung " + fen + "\n");
}

TEST_F(Buchbaum, GameFromAPositionOutsideTheTreeFadesAway) {
    const std::string pgn = ordner_.datei("fen.pgn");
    std::ofstream(pgn) << "[White \"a\"][Black \"b\"][Result \"1-0\"]"
                          "[FEN \"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\"] 1. e4 Kd7 2. e5 1-0\n"
                          "[White \"a\"][Black \"b\"][Result \"1-0\"][Termination \"time\"] 1. d4 1-0\n";
    Buchbaum_t b;
    EXPECT_EQ(b.fuegePartienHinzu(pgn), 1);
    EXPECT_EQ(b.knoten.size(), 4u) << "the start of the game and two moves below it";
    std::size_t vorher = b.knoten.size();
    for (int zyklus = 0; zyklus < 3; ++zyklus) {
        b.berechneWahrscheinlichkeiten();
        EXPECT_EQ(b.knoten.size(), vorher - 1) << "one generation of orphans a cycle";
        vorher = b.knoten.size();
    }
    EXPECT_EQ(b.knoten.size(), 1u);
}
