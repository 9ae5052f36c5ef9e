// Unit tests of the time control: the allocation and the stop checks, the
// iteration statistics and their inputs, the continue decision with its
// factor, the time log, the trainer and the "time" commands.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/stellung.h"
#include "board/zugtext.h"
#include "neuro/iterationsstatistik.h"
#include "neuro/zeitentscheidung.h"
#include "neuro/zeitkontrolle.h"
#include "neuro/zeitlog.h"
#include "temp_ordner.h"

using namespace halveric;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> zeilen(const std::string& datei) {
    std::ifstream ein(datei);
    std::vector<std::string> alle;
    for (std::string z; std::getline(ein, z);) alle.push_back(z);
    return alle;
}

std::vector<double> zahlen(const std::string& text) {
    std::istringstream ein(text);
    std::vector<double> alle;
    for (double x; ein >> x;) alle.push_back(x);
    return alle;
}

class MitBrett : public ::testing::Test {
protected:
    static void SetUpTestSuite() { initialisiereBrett(); }

    static Stellung_t ausFen(const char* fen) {
        Stellung_t st;
        EXPECT_TRUE(leseFenMitZaehlern(st, fen)) << fen;
        return st;
    }
};

GoParameter_t uhr(std::int64_t rest, std::int64_t inkrement, std::int32_t zuege, bool knotenUhr = false) {
    GoParameter_t p;
    p.restzeit = rest;
    p.inkrement = inkrement;
    p.zuegeBisKontrolle = zuege;
    p.knotenUhr = knotenUhr;
    return p;
}

}  // namespace

// ---------------------------------------------------------------- allocation

TEST(Zeitkontrolle, ClockAllocationValues) {
    // A, B and H worked out by hand from the allocation formulas.
    struct Fall {
        std::int64_t rest, inkrement;
        std::int32_t zuege;
        std::int64_t a, b, h;
    };
    const Fall faelle[] = {
        {60200, 0, 0, 1131, 4524, 8571},      // no moves to go: 99
        {60200, 0, 100, 1131, 4524, 8571},    // out of range: 99
        {60200, 0, -5, 1131, 4524, 8571},     // out of range: 99
        {100, 0, 0, 0, 3, 7},                 // l = 50
        {10200, 2100, 0, 2188, 7000, 9428},   // m = 2000
        {300000, 0, 40, 8356, 29980, 42828},  // B capped at H / 1.2
        {10200, 0, 1, 3353, 6706, 8047},      // one move to go
        {10000000, 0, 4, 1225097, 2450195, 2940234},
    };
    for (const Fall& f : faelle) {
        Zeitkontrolle_t z;
        z.zuteilen(uhr(f.rest, f.inkrement, f.zuege));
        SCOPED_TRACE(testing::Message() << f.rest << " " << f.inkrement << " " << f.zuege);
        EXPECT_EQ(z.zielzeit, f.a);
        EXPECT_EQ(z.hoechstzeit, f.b);
        EXPECT_EQ(z.hartzeit, f.h);
        EXPECT_EQ(z.knotengrenze, Zeitkontrolle_t::UnbegrenzteKnoten);
        EXPECT_EQ(z.tiefengrenze, Zeitkontrolle_t::KeineTiefengrenze);
    }

    // Node counts below 200 are raised; a negative count means none.
    Zeitkontrolle_t z;
    GoParameter_t p;
    p.knoten = 1;
    z.zuteilen(p);
    EXPECT_EQ(z.knotengrenze, 200);
    EXPECT_EQ(z.hartknoten, 2000);
    p = uhr(60200, 0, 0);
    p.knoten = -5;
    p.zugzeit = -1;
    p.wurzelNachSchlag = true;
    p.knotenUhr = true;
    z.zuteilen(p);
    EXPECT_EQ(z.knotengrenze, Zeitkontrolle_t::UnbegrenzteKnoten);
    EXPECT_EQ(z.hartzeit, 8571) << "the clock decides";
    EXPECT_TRUE(z.wurzelNachSchlag);
    EXPECT_TRUE(z.knotenUhr);
}

TEST(Zeitkontrolle, StopChecksOnTheNodeClock) {
    Zeitkontrolle_t z;
    z.zuteilen(uhr(10000000, 0, 4, true));  // A 1225097, B 2450195, H 2940234 nodes
    EXPECT_EQ(z.verstrichen(12345), 12345);
    EXPECT_FALSE(z.hartesEnde(2940233));
    EXPECT_TRUE(z.hartesEnde(2940234));
    EXPECT_FALSE(z.weichesEnde(2450194));
    EXPECT_TRUE(z.weichesEnde(2450195));

    // x = 8: 25 / A < 25 / (1.2 e) holds up to e = 1020914.
    EXPECT_TRUE(z.weiterSuchen(1020914, 8));
    EXPECT_FALSE(z.weiterSuchen(1020915, 8));
    // x = 15 would allow more, but 2.2 e must stay within B.
    EXPECT_TRUE(z.weiterSuchen(1113724, 15));
    EXPECT_FALSE(z.weiterSuchen(1113726, 15));

    // "go nodes 50": the node limits 200 and 2000, no time limit.
    GoParameter_t p;
    p.knoten = 50;
    z.zuteilen(p);
    EXPECT_TRUE(z.weiterSuchen(199, 2));
    EXPECT_FALSE(z.weiterSuchen(200, 2));
    EXPECT_FALSE(z.hartesEnde(1999));
    EXPECT_TRUE(z.hartesEnde(2000));
    EXPECT_FALSE(z.weichesEnde(1999));
}

TEST(Zeitkontrolle, StopChecksOnTheWallClock) {
    Zeitkontrolle_t z;
    GoParameter_t p;
    p.zugzeit = 1000;
    z.zuteilen(p);
    EXPECT_FALSE(z.hartesEnde(1'000'000'000)) << "on the wall clock nodes are not time";
    z.start -= 1000;  // as if the search had run for a second
    EXPECT_GE(z.verstrichen(0), 1000);
    EXPECT_TRUE(z.hartesEnde(0));
    EXPECT_FALSE(z.weichesEnde(0)) << "movetime sets only the hard time";
    EXPECT_TRUE(z.weiterSuchen(0, 2)) << "nothing but the hard time limits a movetime search";

    // 100 ms left: A is 0, so no iteration after the first is started.
    z.zuteilen(uhr(100, 0, 0));
    EXPECT_EQ(z.zielzeit, 0);
    EXPECT_FALSE(z.weiterSuchen(0, 100));

    // Infinite: nothing ever stops the search.
    p = {};
    p.unendlich = true;
    z.zuteilen(p);
    z.start -= 100'000'000;
    EXPECT_FALSE(z.hartesEnde(1'000'000'000'000));
    EXPECT_FALSE(z.weichesEnde(0));
    EXPECT_TRUE(z.weiterSuchen(1'000'000'000'000, 2));
}

// ------------------------------------------------------------------ features

TEST(Merkmale, FromHandMadeRecords) {
    IterationsStatistik_t c, p;
    c.geaendert = true;
    c.geaendertVorVorher = true;
    c.pv = {10, 20, 30, 40};
    p.pv = {11, 20, 31, 20};
    c.imSchach = true;
    c.wurzelzuege = 20;
    c.enPrise = 3;
    c.knotenIteration = 3000;
    p.knotenIteration = 1000;
    c.knotenBester = 1500;
    c.knotenGroesster = 600;
    c.knotenZweiter = 300;
    c.wert = 400;
    p.wert = 0;
    const Merkmale_t m = berechneMerkmale(c, p);
    const double w400 = 1 / (1 + std::pow(10.0, -0.11));
    const Merkmale_t erwartet = {1, 0, 1, 1, 0, 1, 0, 1, 0, 0.5, 1.5, 0.25, 0.5, 0.2, 0.1, 15 * (w400 - 0.5)};
    for (int i = 0; i < AnzahlMerkmale; ++i)
        EXPECT_DOUBLE_EQ(m[std::size_t(i)], erwartet[std::size_t(i)]) << "feature " << i + 1;

    // The other side of each comparison, a tactical root, and an empty iteration.
    IterationsStatistik_t c2, p2;
    c2.pv = {1, 2, 3, 2};
    p2.pv = {1, 5, 3, 0};
    c2.taktisch = true;
    c2.geaendertVorher = true;
    p2.knotenIteration = 1000;  // c2 counted no nodes: its total is taken as 1
    c2.wert = -450000;
    p2.wert = 450000;
    const Merkmale_t m2 = berechneMerkmale(c2, p2);
    EXPECT_EQ(m2[1], 1);
    EXPECT_EQ(m2[3], 0);
    EXPECT_EQ(m2[4], 1);
    EXPECT_EQ(m2[5], 0);
    EXPECT_EQ(m2[6], 0);
    EXPECT_EQ(m2[8], 1);
    EXPECT_DOUBLE_EQ(m2[11], 1000.0 / 1001.0);
    EXPECT_EQ(m2[12], 0);
    EXPECT_NEAR(m2[15], -15, 1e-9) << "a mate swing is a full loss of expectation";

    // Missing PV moves count as 0, so two short variations agree there.
    IterationsStatistik_t kurz1, kurz2;
    kurz1.pv = {7, 0, 0, 0};
    kurz2.pv = {8, 0, 0, 0};
    const Merkmale_t m3 = berechneMerkmale(kurz1, kurz2);
    EXPECT_EQ(m3[3] + m3[4] + m3[5] + m3[6], 4);
}

TEST(Merkmale, TextHasSixSignificantDigitsAndReadsBack) {
    Merkmale_t m{};
    m[0] = 1;
    m[1] = 1.0 / 3;
    m[2] = 2e-8 / 3;
    m[3] = 123456789;
    m[4] = -0.5;
    m[15] = 15 * (1 / (1 + std::pow(10.0, -0.11)) - 0.5);
    const std::string text = merkmalText(m);
    EXPECT_EQ(text.substr(0, 52), "1 0.333333 6.66667e-09 1.23457e+08 -0.5 0 0 0 0 0 0 ");
    EXPECT_EQ(text.back(), ' ');
    EXPECT_EQ(std::count(text.begin(), text.end(), ' '), AnzahlMerkmale);
    const Merkmale_t zurueck = leseMerkmale(text);
    EXPECT_EQ(zurueck[1], 0.333333);
    EXPECT_EQ(zurueck[3], 123457000);
    EXPECT_EQ(zurueck[15], std::strtod(text.substr(text.rfind(' ', text.size() - 2)).c_str(), nullptr));
    EXPECT_EQ(leseMerkmale(merkmalText(zurueck)), zurueck) << "rounded numbers stay as they are";
}

TEST_F(MitBrett, EnemyPiecesEnPrise) {
    struct Fall {
        const char* fen;
        int anzahl;
    };
    const Fall faelle[] = {
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", 1},    // an undefended pawn
        {"4k3/8/2p5/3p4/4P3/8/8/4K3 w - - 0 1", 0},  // a defended pawn
        {"4k3/8/4p3/3n4/4P3/8/8/4K3 w - - 0 1", 1},  // a defended knight attacked by a pawn
        {"4k3/8/8/2n1b3/3P4/8/8/4K3 w - - 0 1", 2},  // a pawn forking two pieces
        {"4k3/8/8/3q4/8/8/3R4/4K3 w - - 0 1", 1},    // a queen attacked by a rook
        {"3rk3/8/8/3r4/8/8/3Q4/4K3 w - - 0 1", 0},   // a defended rook attacked by a queen
        {"4k3/8/8/3p4/4P3/8/8/4K3 b - - 0 1", 1},    // the side to move counts
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0},
    };
    for (const Fall& f : faelle) EXPECT_EQ(zaehleEnPrise(ausFen(f.fen)), f.anzahl) << f.fen;
}

TEST_F(MitBrett, CapturesAndPromotionsAreTactical) {
    const Stellung_t st = ausFen("r3k3/1P6/8/3pP3/4P3/8/8/4K2R w K d6 0 1");
    struct Fall {
        const char* zug;
        bool schlag, taktisch;
    };
    const Fall faelle[] = {
        {"e4d5", true, true},   {"e5d6", true, true},   {"b7a8q", true, true},  {"b7b8n", false, true},
        {"e1g1", false, false}, {"e1e2", false, false}, {"h1h7", false, false},
    };
    for (const Fall& f : faelle) {
        const Zug_t z = textZuZug(st, f.zug);
        ASSERT_NE(z, 0) << f.zug;
        EXPECT_EQ(istSchlag(st, z), f.schlag) << f.zug;
        EXPECT_EQ(istSchlagOderUmwandlung(st, z), f.taktisch) << f.zug;
    }
}

// ---------------------------------------------------------- time decision

namespace {

// An iteration as the search reports it.
IterationsStatistik_t iteration(int i, Zug_t bester, std::int64_t knotenIteration = 1000) {
    IterationsStatistik_t s;
    s.iteration = i;
    s.besterZug = bester;
    s.wurzelzuege = 20;
    s.knotenBester = knotenIteration / 2;
    s.knotenGroesster = knotenIteration / 4;
    s.knotenZweiter = knotenIteration / 8;
    s.knotenIteration = knotenIteration;
    s.pv = {bester, 100, 200, 300};
    return s;
}

// The factor the network gives for a record after `p`.
double netzFaktor(const IterationsStatistik_t& c, const IterationsStatistik_t& p) {
    Zeitnetz_t netz;
    return netz.bewerte(leseMerkmale(merkmalText(berechneMerkmale(c, p))));
}

}  // namespace

TEST_F(MitBrett, FactorRules) {
    const char* wenigFiguren = "4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1";
    Zeitkontrolle_t zeit;
    Zeitentscheidung_t e;

    // More than 30 pieces: 0.07 more, from the first iteration on.
    e.beginne(ausFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"), zeit);
    e.iterationBeendet(iteration(0, 1), 1000);
    EXPECT_DOUBLE_EQ(e.faktor(), 0.15);

    e.beginne(ausFen(wenigFiguren), zeit);
    e.iterationBeendet(iteration(0, 1, 100000), 100000);
    EXPECT_DOUBLE_EQ(e.faktor(), 0.08) << "first iteration";
    e.iterationBeendet(iteration(1, 2, 100000), 200000);
    EXPECT_DOUBLE_EQ(e.faktor(), 0.08) << "second iteration";
    e.iterationBeendet(iteration(2, 2, 4000), 5000);
    EXPECT_DOUBLE_EQ(e.faktor(), 0.08) << "at most 5000 nodes";

    // From then on the network's output for the inputs as text.
    IterationsStatistik_t vorher = e.letzteIteration();
    IterationsStatistik_t c = iteration(3, 2, 8000);
    c.wert = -300;
    e.iterationBeendet(c, 13000);
    c = e.letzteIteration();
    const double f = netzFaktor(c, vorher);
    ASSERT_GT(f, 0.02);
    EXPECT_EQ(e.faktor(), f);

    // A quiet, stable iteration with all nodes on the best move and a rising
    // score: the network says below 0.02, and the factor stays at 0.02.
    vorher = e.letzteIteration();
    c = iteration(4, 2, 7000);
    c.pv = vorher.pv;
    c.knotenBester = 7000;
    c.knotenGroesster = c.knotenZweiter = 0;
    c.wert = vorher.wert + 724;
    e.iterationBeendet(c, 20000);
    ASSERT_LT(netzFaktor(e.letzteIteration(), vorher), 0.02);
    EXPECT_EQ(e.faktor(), 0.02);
}

TEST_F(MitBrett, ChangeFlagsAndRootFacts) {
    Zeitkontrolle_t zeit;
    Zeitentscheidung_t e;
    const Stellung_t st = ausFen("4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1");
    const Zug_t ruhig = textZuZug(st, "e1e2"), schlag = textZuZug(st, "e4d5"), anderer = textZuZug(st, "e1d2");
    e.beginne(st, zeit);

    // Best moves per iteration, and the three change flags expected after each.
    struct Schritt {
        Zug_t bester;
        bool jetzt, vorher, vorVorher;
    };
    const Schritt schritte[] = {
        {ruhig, false, false, false},  {schlag, false, false, false},  // never in the first two
        {schlag, false, false, false}, {ruhig, true, false, false},   {ruhig, false, true, false},
        {ruhig, false, false, true},   {anderer, true, false, false},
    };
    for (int i = 0; i < int(std::size(schritte)); ++i) {
        e.iterationBeendet(iteration(i, schritte[i].bester), 1000 * (i + 1));
        const IterationsStatistik_t& s = e.letzteIteration();
        EXPECT_EQ(s.geaendert, schritte[i].jetzt) << i;
        EXPECT_EQ(s.geaendertVorher, schritte[i].vorher) << i;
        EXPECT_EQ(s.geaendertVorVorher, schritte[i].vorVorher) << i;
        EXPECT_EQ(s.taktisch, schritte[i].bester == schlag) << i;
        EXPECT_FALSE(s.imSchach);
        EXPECT_EQ(s.enPrise, 1);
    }

    // Reached by a capture: every best move counts as tactical. In check is seen.
    GoParameter_t p;
    p.wurzelNachSchlag = true;
    zeit.zuteilen(p);
    e.beginne(ausFen("4k3/8/8/1B6/8/8/8/4K3 b - - 0 1"), zeit);
    e.iterationBeendet(iteration(0, textZuZug(ausFen("4k3/8/8/1B6/8/8/8/4K3 b - - 0 1"), "e8f7")), 100);
    EXPECT_TRUE(e.letzteIteration().taktisch);
    EXPECT_TRUE(e.letzteIteration().imSchach);
    EXPECT_EQ(e.letzteIteration().geaendert, false);
}

TEST_F(MitBrett, ContinueDecisionUsesTheFactor) {
    Zeitkontrolle_t zeit;
    zeit.zuteilen(uhr(10000000, 0, 4, true));  // A = 1225097 nodes
    Zeitentscheidung_t e;
    e.beginne(ausFen("4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1"), zeit);
    e.iterationBeendet(iteration(0, 1), 1000);
    // f = 0.08: continue while 1.2 e * 25 < A * 25, e up to 1020914.
    EXPECT_TRUE(e.weiter(zeit, 1020914));
    EXPECT_FALSE(e.weiter(zeit, 1020915));

    e.beginne(ausFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"), zeit);
    e.iterationBeendet(iteration(0, 1), 1000);
    EXPECT_TRUE(e.weiter(zeit, 1020915)) << "f = 0.15 in the opening allows more";
    EXPECT_FALSE(e.weiter(zeit, 1113726)) << "but never beyond B / 2.2";
}

// ---------------------------------------------------------------- time log

TEST_F(MitBrett, LogKeepsTheLastThreeCompleteRecords) {
    TempOrdner ordner;
    Zeitkontrolle_t zeit;
    Zeitentscheidung_t e;
    e.beginne(ausFen("4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1"), zeit);

    // Too few nodes: no record at all.
    for (int i = 0; i < 6; ++i) e.iterationBeendet(iteration(i, Zug_t(1 + i % 2)), 29999);
    EXPECT_TRUE(e.log().vollstaendige().empty());

    e.beginne(ausFen("4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1"), zeit);
    const Zug_t beste[] = {1, 1, 1, 2, 2, 3, 3};
    std::vector<std::string> texte;
    std::vector<double> faktoren;
    for (int i = 0; i < 7; ++i) {
        const IterationsStatistik_t vorher = e.letzteIteration();
        e.iterationBeendet(iteration(i, beste[i], 50000 * (i + 1)), 100000 * (i + 1));
        texte.push_back(merkmalText(berechneMerkmale(e.letzteIteration(), vorher)));
        faktoren.push_back(e.faktor());
    }
    // Iterations 2 to 6 were held; 2 to 5 were completed by the next one; 3 to 5 remain.
    const auto& fertig = e.log().vollstaendige();
    ASSERT_EQ(fertig.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        const int i = 3 + k;
        const std::string& satz = fertig[std::size_t(k)];
        EXPECT_EQ(satz.substr(0, texte[std::size_t(i)].size()), texte[std::size_t(i)]) << "iteration " << i;
        const std::vector<double> z = zahlen(satz);
        ASSERT_EQ(z.size(), 18u);
        EXPECT_NEAR(z[16], faktoren[std::size_t(i)], 1e-6) << "the factor used after iteration " << i;
        EXPECT_EQ(z[17], beste[i + 1] != beste[i] ? 1 : 0) << "whether iteration " << i + 1 << " changed the move";
    }

    // Appended oldest first; a second search appends again.
    const std::string datei = ordner.datei("zeit.log");
    ASSERT_TRUE(e.schreibeLog(datei));
    ASSERT_TRUE(e.schreibeLog(datei));
    const std::vector<std::string> geschrieben = zeilen(datei);
    ASSERT_EQ(geschrieben.size(), 6u);
    EXPECT_EQ(geschrieben[0], fertig[0]);
    EXPECT_EQ(geschrieben[5], fertig[2]);

    // A new search forgets the old records.
    e.beginne(ausFen("4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1"), zeit);
    EXPECT_TRUE(e.log().vollstaendige().empty());
}

TEST(Zeitlog, NulAndEmptyNamesWriteNoFile) {
    TempOrdner ordner;
    const fs::path vorher = fs::current_path();
    fs::current_path(ordner.pfad);
    Zeitlog_t log;
    log.halte("1 2 3 ");
    log.vervollstaendige(0.1, true);
    ASSERT_EQ(log.vollstaendige().size(), 1u);
    EXPECT_EQ(log.vollstaendige()[0], "1 2 3 0.1 1");
    const bool nul = log.haengeAn("nul:");
    const bool leer = log.haengeAn("");
    const bool ordnerFehlt = log.haengeAn("fehlt/zeit.log");
    const bool gesammelt = fs::is_empty(ordner.pfad);
    fs::current_path(vorher);
    EXPECT_TRUE(nul);
    EXPECT_TRUE(leer);
    EXPECT_FALSE(ordnerFehlt) << "a file that cannot be opened is reported";
    EXPECT_TRUE(gesammelt) << "no file appeared";
}
