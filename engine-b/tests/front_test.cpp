// Unit tests of the front end's pieces: the UCI report lines, the option
// table, command-text helpers and the time allocation.
#include <gtest/gtest.h>

#include <limits>

#include "auftraege/test_ausgabe.h"
#include "board/zugtext.h"
#include "front/uci_ausgabe.h"
#include "neuro/zeitkontrolle.h"
#include "search/befehlstext.h"
#include "search/optionen.h"

using namespace halveric;

TEST(Wertetext, MateCentipawnsAndBounds) {
    // Each value is passed with the window -1000000..1000000, so none reaches a bound and no bound
    // word is added. Values near 500000 turn into a mate count: 500000 - 5 becomes mate 3 and
    // -500000 + 4 becomes mate -2. 450000 is still shown in centipawns.
    const std::vector<std::pair<int, std::string>> faelle = {
        {500000 - 5, " score mate 3"}, {-500000 + 4, " score mate -2"}, {500000 - 1, " score mate 1"},
        {1, " score cp 0"},           {-1, " score cp 0"},              {0, " score cp 0"},
        {2, " score cp 1"},           {-2, " score cp -1"},             {1234, " score cp 124"},
        {450000, " score cp 45000"},  {-450000, " score cp -45000"},
    };
    for (const auto& [wert, text] : faelle) EXPECT_EQ(wertText(wert, -1000000, 1000000, true), text) << wert;
    // A value at the upper window end gets "lowerbound", and one at the lower end gets
    // "upperbound". With the last argument false, no bound word is written.
    EXPECT_EQ(wertText(300, 0, 300, true), " score cp 30 lowerbound");
    EXPECT_EQ(wertText(0, 0, 300, true), " score cp 0 upperbound");
    EXPECT_EQ(wertText(300, 0, 300, false), " score cp 30");
}

TEST(UciAusgabe, LinesAsAGuiReadsThem) {
    initialisiereBrett();
    Stellung_t st;
    setzeGrundstellung(st);
    // feldAus(4, 6) to feldAus(4, 4) is e7e5, as the expected "ponder e7e5" shows; 0 as the ponder
    // move leaves the ponder part out.
    const Zug_t e4 = textZuZug(st, "e2e4"), e5 = baueZug(feldAus(4, 6), feldAus(4, 4), Bauer);
    const Zug_t pv[] = {e4, e5};
    UciAusgabe_t uci;
    testing::internal::CaptureStdout();
    uci.ergebnis(st, e4, e5);
    uci.ergebnis(st, e4, 0);
    // The depth passed as 4 is shown as depth 5, and multiPv's 8 as depth 9. The second call, with
    // true as its last argument, adds no line to the expected output.
    uci.hauptvariante(st, pv, 2, 300, 0, 300, 4, 3, 0, 12345, 7, false);
    uci.hauptvariante(st, pv, 2, 300, 0, 300, 4, 3, 0, 12345, 7, true);
    uci.iterationsstatistik(1, 5, 2000, 100000, 3);
    uci.aktuellerZug(st, e4, 3, 12);
    uci.multiPv(st, pv, 1, 2, -500000 + 4, 8);
    // fehler writes nothing to standard output, and after stummSchalten ergebnis writes nothing
    // either; only six lines are expected.
    uci.fehler("position: illegal move: ", "e1e8");
    uci.stummSchalten();
    uci.ergebnis(st, e4, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "bestmove e2e4 ponder e7e5\n"
              "bestmove e2e4\n"
              "info depth 5 seldepth 5 score cp 30 lowerbound time 1 nodes 12345 nps 6172500 hashfull 7 pv e2e4 e7e5\n"
              "info depth 2 seldepth 5 time 2000 nodes 100000 nps 50000 hashfull 3\n"
              "info currmove e2e4 currmovenumber 3 hashfull 12\n"
              "info multipv 2 depth 9 score mate -2 pv e2e4\n");
}

TEST(UciAusgabe, VariationStopsBefore1000Characters) {
    initialisiereBrett();
    Stellung_t st;
    setzeGrundstellung(st);
    // 400 copies of "g1f3" would need about 2000 characters. haengeZuegeAn must stop adding moves
    // before the line reaches 1000 characters, yet use nearly all of that room.
    std::vector<Zug_t> lang(400, textZuZug(st, "g1f3"));
    std::string zeile = "info";
    haengeZuegeAn(zeile, st, lang.data(), int(lang.size()));
    EXPECT_LE(zeile.size(), 999u);
    EXPECT_GT(zeile.size(), 990u);
}

TEST(TestAusgabe, RecordsAndWritesNothing) {
    initialisiereBrett();
    Stellung_t st;
    setzeGrundstellung(st);
    const Zug_t z = textZuZug(st, "d2d4");
    TestAusgabe_t t;
    testing::internal::CaptureStdout();
    t.zeile("nothing");
    // TestAusgabe_t keeps the best move, the first move of the variation and the score for the
    // test to read, and writes nothing to standard output.
    t.hauptvariante(st, &z, 1, -77, 0, 0, 1, 1, 1, 1, 0, false);
    t.ergebnis(st, z, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(t.besterZug(), z);
    EXPECT_EQ(t.ersterPvZug(), z);
    EXPECT_EQ(t.wert(), -77);
}

TEST(Optionen, InitialSlotsFollowTheTable) {
    // The table has 15 options. A string option also has a number: its text read as a number, so
    // "Halveric.opn" gives 0.
    Optionen_t o(Optionstabelle);
    ASSERT_EQ(o.anzahl(), 15);
    EXPECT_EQ(o.wert(OptHash), 3);
    EXPECT_EQ(o.wert(OptPonder), 1);
    EXPECT_EQ(o.wert(OptUciChess960), 0);
    EXPECT_EQ(o.wert(OptClearHash), 0);
    EXPECT_EQ(o.wert(OptResign), 700);
    EXPECT_EQ(o.text(OptBookFile), "Halveric.opn");
    EXPECT_EQ(o.wert(OptBookFile), 0);
    o.setoption("setoption name TimeLogfile value 42zeit.log");
    EXPECT_EQ(o.wert(OptTimeLogfile), 42) << "a string's number is its text read as a number";
    EXPECT_EQ(Optionen_t(LeereOptionstabelle).anzahl(), 0);
}

TEST(Befehlstext, NumbersWordsAndSpaces) {
    std::int64_t w = 5;
    // A failed read, here because of a leading letter after the spaces, leaves the target
    // unchanged.
    EXPECT_FALSE(leseZahl("  x12", w));
    EXPECT_EQ(w, 5);
    // Reading skips leading spaces and stops at the first non-digit, so "-12abc" gives -12.
    ASSERT_TRUE(leseZahl("  -12abc", w));
    EXPECT_EQ(w, -12);
    // Numbers beyond the int64_t range are clamped to its maximum or minimum rather than wrapping.
    // leseZahl32 clamps in the same way at the int32_t limits.
    ASSERT_TRUE(leseZahl("+99999999999999999999999", w));
    EXPECT_EQ(w, std::numeric_limits<std::int64_t>::max());
    ASSERT_TRUE(leseZahl("9223372036854775807", w));
    EXPECT_EQ(w, std::numeric_limits<std::int64_t>::max());
    ASSERT_TRUE(leseZahl("9223372036854775808", w));
    EXPECT_EQ(w, std::numeric_limits<std::int64_t>::max());
    ASSERT_TRUE(leseZahl("-99999999999999999999999", w));
    EXPECT_EQ(w, std::numeric_limits<std::int64_t>::min());
    std::int32_t v;
    ASSERT_TRUE(leseZahl32("4294967296", v));
    EXPECT_EQ(v, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(erstesWort("  ucinewgame now"), "ucinewgame");
    // erstesWort returns at most 15 characters of a longer word.
    EXPECT_EQ(erstesWort(std::string(40, 'a').c_str()), std::string(15, 'a'));
    std::string s = "info  depth   3 time                  12";
    quetscheLeerzeichen(s);
    EXPECT_EQ(s, "info depth 3 time 12");
}

TEST(Zeitkontrolle, AllocationFromGo) {
    Zeitkontrolle_t z;
    GoParameter_t p;
    // Under "infinite" the depth given is ignored, and no hard time limit is set.
    p.unendlich = true;
    p.tiefe = 3;
    z.zuteilen(p);
    EXPECT_EQ(z.tiefengrenze, 1000) << "infinite ignores depth";
    EXPECT_EQ(z.hartzeit, Zeitkontrolle_t::UnbegrenzteZeit);

    p = {};
    p.tiefe = 3;
    p.restzeit = 60000;
    z.zuteilen(p);
    // "go depth 3" with a clock gives a depth limit of 2 and no target time. Adding "mate 2"
    // raises the limit to 7.
    EXPECT_EQ(z.tiefengrenze, 2);
    EXPECT_EQ(z.zielzeit, Zeitkontrolle_t::UnbegrenzteZeit);
    p.matt = 2;
    z.zuteilen(p);
    EXPECT_EQ(z.tiefengrenze, 7);

    p = {};
    // A fixed move time becomes the hard limit, with no separate maximum.
    p.zugzeit = 1000;
    z.zuteilen(p);
    EXPECT_EQ(z.hartzeit, 1000);
    EXPECT_EQ(z.hoechstzeit, Zeitkontrolle_t::UnbegrenzteZeit);

    p = {};
    p.knoten = 50;
    z.zuteilen(p);
    // A node budget of 50 yields a node limit of 200 and a hard node limit of 2000.
    EXPECT_EQ(z.knotengrenze, 200);
    EXPECT_EQ(z.hartknoten, 2000);

    p = {};
    p.restzeit = 100;  // l = max(100 - 200, 50)
    z.zuteilen(p);
    EXPECT_LE(z.hartzeit, 50);
    EXPECT_LE(z.zielzeit, z.hoechstzeit);
    EXPECT_LE(z.hoechstzeit, z.hartzeit);

    p = {};
    // With a real clock the limits keep their order: target time, then at least twice that as the
    // maximum, then at least 1.2 times the maximum as the hard limit. The hard limit stays at
    // least 200 ms below the remaining time.
    p.restzeit = 60000;
    p.inkrement = 1000;
    p.zuegeBisKontrolle = 20;
    z.zuteilen(p);
    EXPECT_GT(z.zielzeit, 0);
    EXPECT_LE(2 * z.zielzeit, z.hoechstzeit);
    EXPECT_LE(z.hoechstzeit, 4 * z.zielzeit);
    EXPECT_LE(1.2 * double(z.hoechstzeit), double(z.hartzeit) + 1);
    EXPECT_LE(z.hartzeit, 60000 - 200);

    // The extreme clock and increment values check that the arithmetic neither overflows nor
    // yields a zero or negative time.
    p.restzeit = std::numeric_limits<std::int64_t>::max();
    p.inkrement = std::numeric_limits<std::int64_t>::max();
    p.knoten = 0;
    z.zuteilen(p);  // no overflow for huge clocks
    EXPECT_GT(z.zielzeit, 0);
    EXPECT_GT(z.hartzeit, 0);
    p.restzeit = std::numeric_limits<std::int64_t>::min();
    p.inkrement = std::numeric_limits<std::int64_t>::min();
    z.zuteilen(p);
    EXPECT_GT(z.hartzeit, 0) << "a negative clock still leaves the minimum";
    EXPECT_LE(z.hartzeit, 50);
}
