// The text book, its probe in play, the learning store with its file, the
// learning from games and searched positions, and the export: each on a
// tiny fixture whose numbers can be worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "board/angriffe.h"
#include "board/spielende.h"
#include "board/zugtext.h"
#include "knowledge/buchanalyse.h"
#include "knowledge/eroeffnungsbuch.h"
#include "knowledge/lernexport.h"
#include "knowledge/lernspeicher.h"
#include "knowledge/normierung.h"
#include "knowledge/partienlernen.h"
#include "knowledge/textbuch.h"
#include "temp_ordner.h"

using namespace halveric;

namespace {

// Tests the text book and its random probe, the learning store and its file, learning from games
// and from searched positions, and the export to a text book, each with numbers that can be
// checked by hand. The helper nach replays coordinate moves from the initial position with
// history, and every test builds its positions and keys through it, so that the keys match those
// the learning code computes. BuchTest writes each fixture into a fresh temporary folder, and
// ziehungen draws from the book many times and counts the results. Board tables are set up once
// for the suite, before any test runs.
Stellung_t nach(const std::vector<std::string>& zuege) {
    Stellung_t st;
    setzeGrundstellungMitHistorie(st);
    Stellungsinfo_t info;
    berechneInfo(st, info);
    for (const std::string& z : zuege) EXPECT_TRUE(macheSpielzug(st, info, textZuZug(st, z.c_str()))) << z;
    return st;
}

// Each test gets its own ordner_, so files written by one test never reach another.
class BuchTest : public testing::Test {
protected:
    static void SetUpTestSuite() { initialisiereBrett(); }

    // Written in binary mode so that damaged store bytes reach the disk unchanged; writing the
    // same name again replaces the file.
    std::string datei(const std::string& name, const std::string& inhalt) {
        const std::string pfad = ordner_.datei(name);
        std::ofstream(pfad, std::ios::binary) << inhalt;
        return pfad;
    }

    // How often each move is drawn from the book in `st`.
    std::map<std::string, int> ziehungen(const std::string& buch, const Stellung_t& st, int anzahl,
                                         std::map<std::string, int>* ponder = nullptr) {
        // One book object serves all draws of a call, so a damaged file is reported only once per
        // call.
        Eroeffnungsbuch_t b;
        std::map<std::string, int> n;
        for (int i = 0; i < anzahl; ++i) {
            Zug_t z, p;
            // A failed probe counts as "none", so the counts of a call always add up to anzahl.
            if (!b.zug(buch, st, z, p)) {
                ++n["none"];
                continue;
            }
            ++n[zugText(st, z)];
            if (ponder) {
                // The ponder move belongs to the position after z, so it is turned into text on a
                // copy with z played.
                Stellung_t danach = st;
                Stellungsinfo_t info;
                berechneInfo(danach, info);
                macheSpielzug(danach, info, z);
                ++(*ponder)[p ? zugText(danach, p) : "none"];
            }
        }
        return n;
    }

    TempOrdner ordner_;
};

}  // namespace

TEST_F(BuchTest, WeightsDecideTheDrawAndThePonderMoveIsTheFirstReply) {
    // Root moves e2e4 weight 3 and d2d4 weight 1; e2e4 has the replies c7c5 weight 2 then e7e5
    // weight 5, and d2d4 has none.
    const std::string buch = datei("a.opn", "startpos e2e4 3 c7c5 2 * e7e5 5 * * d2d4 1 * *");
    std::map<std::string, int> ponder;
    const auto n = ziehungen(buch, nach({}), 4000, &ponder);
    EXPECT_EQ(n.size(), 2u);
    // 3/4 and 1/4; five standard deviations (27 draws) either way.
    EXPECT_NEAR(n.at("e2e4"), 3000, 140);
    EXPECT_NEAR(n.at("d2d4"), 1000, 140);
    EXPECT_EQ(ponder.at("c7c5"), n.at("e2e4")) << "the first stored reply, not the heaviest";
    EXPECT_EQ(ponder.at("none"), n.at("d2d4"));
    // After 1.e4 the weights are 2:5, so 2800 draws give 800 and 2000; the standard deviation is
    // sqrt(2800*2/7*5/7), about 24, so 120 is again about five of them.
    const auto schwarz = ziehungen(buch, nach({"e2e4"}), 2800);
    EXPECT_NEAR(schwarz.at("c7c5"), 800, 120);
    EXPECT_NEAR(schwarz.at("e7e5"), 2000, 120);
    // e7e5 has an empty reply list, so the book has nothing after 1.e4 e5.
    EXPECT_EQ(ziehungen(buch, nach({"e2e4", "e7e5"}), 5), (std::map<std::string, int>{{"none", 5}}));
}

TEST_F(BuchTest, BlackToMovePlaysTheMirroredMoveOfItsWhiteTwin) {
    // The initial position with Black to move is the colour-mirrored twin of
    // the initial position.
    const std::string buch = datei("z.opn", "e2e4 0 c7c5 2 * * g1f3 1 * * -1");
    Stellung_t schwarz;
    leseFenMitZaehlern(schwarz, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1");
    EXPECT_EQ(ziehungen(buch, schwarz, 3), (std::map<std::string, int>{{"g8f6", 3}}));
    EXPECT_EQ(ziehungen(buch, nach({}), 3), (std::map<std::string, int>{{"g1f3", 3}}));
    EXPECT_EQ(ziehungen(buch, nach({"e2e4"}), 3), (std::map<std::string, int>{{"c7c5", 3}}))
        << "weight 0 walks a move without adding it";
    // d2d4 is not in the book, so no move follows it.
    EXPECT_EQ(ziehungen(buch, nach({"d2d4"}), 3), (std::map<std::string, int>{{"none", 3}}));
}

TEST_F(BuchTest, DamagedBooksGiveNoMoveAndSayWhy) {
    const std::vector<std::pair<std::string, std::string>> faelle = {
        {"e2e4 3 *", "the book ends inside a list"},
        {"e2e4 3 * e2e5 1 * *", "illegal move e2e5"},
        {"e2e4 x * *", "no weight after e2e4"},
        {"e2e4", "no weight after e2e4"},
        {"e2e4 3 startpos * *", "illegal move startpos"},  // only at the top
        {"", "the book ends inside a list"},
    };
    // Each text must fail with a reason that starts with the expected words and must leave the
    // book empty.
    for (const auto& [text, grund] : faelle) {
        Textbuch_t buch;
        std::string fehler;
        EXPECT_FALSE(buch.leseText(text, fehler)) << text;
        EXPECT_EQ(fehler.substr(0, grund.size()), grund) << text;
        EXPECT_TRUE(buch.leer());
    }
    // The last move has no weight; the message gives the path, the reason and the line.
    const std::string pfad = datei("kaputt.opn", "e2e4 3 e7e5");
    testing::internal::CaptureStderr();
    EXPECT_EQ(ziehungen(pfad, nach({}), 2), (std::map<std::string, int>{{"none", 2}}));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "info string book file " + pfad + " not used: no weight after e7e5 (line 1)\n")
        << "reported once";
    testing::internal::CaptureStderr();
    EXPECT_EQ(ziehungen(ordner_.datei("fehlt.opn"), nach({}), 1), (std::map<std::string, int>{{"none", 1}}));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "playing without a book is normal";
    // A rewritten file is read again.
    datei("kaputt.opn", "d2d4 1 * * -1");
    EXPECT_EQ(ziehungen(pfad, nach({}), 2), (std::map<std::string, int>{{"d2d4", 2}}));
}

TEST_F(BuchTest, EntropyAndExitPositions) {
    Textbuch_t flach, tief;
    std::string fehler;
    ASSERT_TRUE(flach.leseText("startpos e2e4 3 * d2d4 1 * *", fehler));
    // -(0.75 log2 0.75 + 0.25 log2 0.25)
    EXPECT_NEAR(buchEntropie(flach), 0.811278, 1e-6);
    ASSERT_TRUE(tief.leseText("e2e4 3 e7e5 1 * c7c5 1 * * d2d4 1 * g1f3 0 * *", fehler));
    const std::string aus = ordner_.datei("exits.txt");
    ASSERT_TRUE(schreibeAustritte(tief, aus));
    EXPECT_EQ(liesDatei(aus), "0.75 " + schreibeFen(nach({"e2e4"})) + "\n");
    ASSERT_TRUE(schreibeAustritte(flach, aus));
    EXPECT_EQ(liesDatei(aus), "1 " + schreibeFen(nach({})) + "\n");
}

// lerne adds to the sums x, y and z of a record. A locked store still adds to an existing record:
// e2e4 ends with x 1+0.5, y 1+0.25 and z 2. It refuses only a new one.
TEST_F(BuchTest, StoreLockAndFileRoundTrip) {
    Lernspeicher_t sp;
    const std::uint64_t k = normierterSchluessel(nach({}));
    const Zug_t e4 = textZuZug(nach({}), "e2e4"), d4 = textZuZug(nach({}), "d2d4");
    sp.lerne(k, e4, 1, 1, 1);
    sp.gesperrt = true;
    sp.lerne(k, e4, 0.5, 0.25, 1);
    sp.lerne(k, d4, 1, 1, 1);
    ASSERT_NE(sp.satz(k, e4), nullptr);
    EXPECT_DOUBLE_EQ(sp.satz(k, e4)->x, 1.5);
    EXPECT_DOUBLE_EQ(sp.satz(k, e4)->z, 2);
    EXPECT_EQ(sp.satz(k, d4), nullptr) << "a locked store makes no record";
    sp.ausgeschlossen = {7, 99};
    sp.schwelle = 3;
    sp.mindestbreite = 1.5;

    const std::string pfad = ordner_.datei("speicher.bin");
    ASSERT_TRUE(sp.schreibe(pfad));
    const std::string bytes = liesDatei(pfad);
    // 25 bytes of header, 8 for each of the two excluded hashes, and 56 for the one record: 97
    // bytes.
    EXPECT_EQ(bytes.size(), 1u + 8 + 8 + 4 + 2 * 8 + 4 + (8 + 48));
    Lernspeicher_t gelesen;
    std::string fehler;
    ASSERT_TRUE(gelesen.lies(pfad, fehler)) << fehler;
    EXPECT_TRUE(gelesen.gesperrt);
    EXPECT_EQ(gelesen.ausgeschlossen, sp.ausgeschlossen);
    EXPECT_DOUBLE_EQ(gelesen.mindestbreite, 1.5);
    ASSERT_NE(gelesen.satz(k, e4), nullptr);
    EXPECT_DOUBLE_EQ(gelesen.satz(k, e4)->y, 1.25);

    // Cut short, lengthened, or with a record count that does not fit: refused, store unchanged.
    for (const std::string& kaputt : {bytes.substr(0, bytes.size() - 1), bytes + "x", bytes.substr(0, 20),
                                      std::string(bytes).replace(37, 4, std::string("\x02\0\0\0", 4))}) {
        const std::string k2 = datei("kaputt.bin", kaputt);
        std::string warum;
        EXPECT_FALSE(gelesen.lies(k2, warum));
        EXPECT_NE(warum.find("is damaged"), std::string::npos) << warum;
        // The store that was read earlier keeps its one record after each refused read.
        EXPECT_EQ(gelesen.anzahlSaetze(), 1u);
    }
}

namespace {

// 40 plies that never repeat a position.
const char* const LangePartie =
    "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 7. Bb3 d6 8. c3 O-O 9. h3 Nb8 10. d4 Nbd7 "
    "11. c4 c6 12. cxb5 axb5 13. Nc3 Bb7 14. Bg5 b4 15. Nb1 h6 16. Bh4 c5 17. dxe5 Nxe4 18. Bxe7 Qxe7 "
    "19. exd6 Qf6 20. Nbd2 Nxd6 ";

// The result goes both into the Result tag and at the end of the moves.
std::string partie(const std::string& kopf, const std::string& zuege, const std::string& ergebnis) {
    return "[White \"Weiss\"][Black \"Schwarz\"][Result \"" + ergebnis + "\"]" + kopf + "\n" + zuege + ergebnis + "\n\n";
}

}  // namespace

TEST_F(BuchTest, GamesCreditEachMoveWithTheResultAgainstTheExpectation) {
    const Stellung_t start = nach({});
    const std::uint64_t k0 = normierterSchluessel(start), k1 = normierterSchluessel(nach({"e2e4"}));
    const Zug_t e4 = textZuZug(start, "e2e4"), e5n = normierterZug(nach({"e2e4"}), textZuZug(nach({"e2e4"}), "e7e5"));

    // Equal ratings, White won: expectation 0, each move credited +-1 with weight 1.
    Lernspeicher_t sp;
    const std::string eine = datei("eine.pgn", partie("", LangePartie, "1-0"));
    // A value of 1000 gives each move the weight 1; the bool argument is false in every call in
    // these tests.
    Lernbericht_t b = lerneAusPartien(sp, eine, 1000, false);
    EXPECT_EQ(b.gelesen, 1);
    EXPECT_EQ(b.gelernt, 1);
    ASSERT_NE(sp.satz(k0, e4), nullptr);
    EXPECT_DOUBLE_EQ(sp.satz(k0, e4)->x, 1);
    ASSERT_NE(sp.satz(k1, e5n), nullptr) << "Black's move kept in its White-to-move form";
    EXPECT_DOUBLE_EQ(sp.satz(k1, e5n)->x, -1);
    // One record for each of the 40 plies, and the game's hash is added to the excluded set.
    EXPECT_EQ(sp.anzahlSaetze(), 40u);
    EXPECT_EQ(sp.ausgeschlossen.size(), 1u);
    // The second read finds the hash among the excluded ones, so z of e2e4 stays 1.
    b = lerneAusPartien(sp, eine, 1000, false);
    EXPECT_EQ(b.gelernt, 0) << "a game already learned";
    EXPECT_DOUBLE_EQ(sp.satz(k0, e4)->z, 1);

    // White 200 points stronger drew: e = 2 / (10^(-0.5) + 1) - 1, a = -e; value 500 gives w = 0.5;
    // the record gets x += w * (w * a), y += w * (w * a)^2, z += w.
    Lernspeicher_t remis;
    lerneAusPartien(remis, datei("remis.pgn", partie("[WhiteElo \"2200\"][BlackElo \"2000\"]", LangePartie, "1/2-1/2")),
                    500, false);
    // 10^(-200/400) is about 0.316, so e is about 0.52. White's x is about 0.5*0.5*-0.52, or
    // -0.13, and Black's is about +0.13.
    const double e = 2 / (std::pow(10.0, -0.5) + 1) - 1;
    ASSERT_NE(remis.satz(k0, e4), nullptr);
    EXPECT_NEAR(remis.satz(k0, e4)->x, 0.5 * 0.5 * -e, 1e-12);
    EXPECT_NEAR(remis.satz(k0, e4)->y, 0.5 * 0.25 * e * e, 1e-12);
    EXPECT_NEAR(remis.satz(k0, e4)->z, 0.5, 1e-12);
    EXPECT_NEAR(remis.satz(k1, e5n)->x, 0.5 * 0.5 * e, 1e-12);

    // Lost on time, shorter than 33 plies, a winner rated more than 400 above, no result: nothing learned.
    Lernspeicher_t nichts;
    // Nine moves make 18 plies, which is under the 33 needed.
    const std::string kurz = "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 7. Bb3 d6 8. c3 O-O 9. h3 ";
    b = lerneAusPartien(nichts,
                        datei("nichts.pgn", partie("[Termination \"time\"]", LangePartie, "1-0") +
                                                partie("", kurz, "1-0") +
                                                partie("[WhiteElo \"2401\"][BlackElo \"2000\"]", LangePartie, "1-0") +
                                                partie("", LangePartie, "*")),
                        1000, false);
    // All four games are read, but none adds a record.
    EXPECT_EQ(b.gelesen, 4);
    EXPECT_EQ(b.gelernt, 0);
    EXPECT_EQ(nichts.anzahlSaetze(), 0u);
}

TEST_F(BuchTest, GameHashStopsAtAShuffleAndTellsGamesApart) {
    std::vector<Zug_t> zuege;
    Stellung_t st = nach({});
    Stellungsinfo_t info;
    berechneInfo(st, info);
    // Nf3 Nf6 Ng1 Ng8 brings back the position after 1.e4 e5.
    for (const char* z : {"e2e4", "e7e5", "g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "b8c6"}) {
        zuege.push_back(textZuZug(st, z));
        macheSpielzug(st, info, zuege.back());
    }
    std::size_t plies;
    const std::uint64_t h = partienHash(nach({}), zuege, plies);
    EXPECT_EQ(plies, 6u) << "after Ng8 the position of four plies before is back";
    // Changing the eighth move, which comes after the repetition, leaves the hash as it was.
    zuege[7] = textZuZug(nach({"e2e4", "e7e5", "g1f3", "g8f6", "f3g1", "f6g8", "g1f3"}), "d7d6");
    std::size_t plies2;
    EXPECT_EQ(partienHash(nach({}), zuege, plies2), h) << "only the replayed plies count";
    // Four plies end before the repetition, so all of them count and the hash differs.
    zuege.resize(4);
    EXPECT_NE(partienHash(nach({}), zuege, plies2), h);
    EXPECT_EQ(plies2, 4u);
}

TEST_F(BuchTest, SearchedPositionsAreLearnedFromWhitesView) {
    Lernspeicher_t sp;
    const std::string fenW = schreibeFen(nach({})) + " 0 1", fenS = schreibeFen(nach({"e2e4"})) + " 0 1";
    // The two bad lines, a line that cannot be read and the illegal e2e5, are skipped; the file
    // still counts as read and adds two records.
    ASSERT_TRUE(lerneAusErgebnissen(sp, datei("erg.txt", "e2e4 400 " + fenW + "\nc7c5 -400 " + fenS +
                                                              "\nxx 1 nonsense\ne2e5 1 " + fenW + "\n"),
                                    2000));
    // For a score of 400, 10^(-0.11) is about 0.776, so e is about 0.126; with value 2000, x is
    // 2e, about 0.25, and z is 2.
    const double e = 2 / (std::pow(10.0, 400 * 0.11 / -400) + 1) - 1;
    const Lernsatz_t* w = sp.satz(normierterSchluessel(nach({})), textZuZug(nach({}), "e2e4"));
    const Lernsatz_t* s = sp.satz(normierterSchluessel(nach({"e2e4"})),
                                  normierterZug(nach({"e2e4"}), textZuZug(nach({"e2e4"}), "c7c5")));
    ASSERT_TRUE(w && s);
    EXPECT_NEAR(w->x, 2 * e, 1e-12);
    EXPECT_NEAR(w->z, 2, 1e-12);
    EXPECT_NEAR(s->x, 2 * e, 1e-12) << "-400 from White's view is +400 for Black, the mover";
    EXPECT_EQ(sp.anzahlSaetze(), 2u);
    // A missing file makes the call return false.
    EXPECT_FALSE(lerneAusErgebnissen(sp, ordner_.datei("fehlt.txt"), 1000));
}

TEST_F(BuchTest, ExportWeightsAndLayout) {
    const Stellung_t start = nach({});
    const std::uint64_t k0 = normierterSchluessel(start), k1 = normierterSchluessel(nach({"e2e4"}));
    Lernspeicher_t sp;
    sp.schwelle = 3;
    sp.mindestbreite = 3;
    // Equal means: values differ by 5 ln(z), so z = 10 e^2.5 is 12.5 points ahead of z = 10.
    const double zVorn = 10 * std::exp(2.5);
    sp.lerne(k0, textZuZug(start, "e2e4"), zVorn / 2, zVorn, zVorn);
    sp.lerne(k0, textZuZug(start, "d2d4"), 5, 10, 10);
    sp.lerne(k0, textZuZug(start, "c2c4"), 0, 10, 10);  // mean 0: far behind
    // With z at 2, under the threshold of 3, g1f3 is left out of the export, while c2c4 appears
    // with weight 0.
    sp.lerne(k0, textZuZug(start, "g1f3"), 2, 2, 2);    // below the threshold
    sp.lerne(k1, normierterZug(nach({"e2e4"}), textZuZug(nach({"e2e4"}), "e7e5")), 1, 3, 3);
    const std::string aus = ordner_.datei("aus.opn"), vorher = ordner_.datei("vorher.bin"),
                      nachher = ordner_.datei("nachher.bin");
    ASSERT_TRUE(sp.schreibe(vorher));
    ASSERT_TRUE(exportiereTextbuch(sp, aus, 25));
    // e7e5 (z 3) is not above the threshold, so it leaves e2e4's sums as they were.
    EXPECT_EQ(liesDatei(aus),
              "  e2e4 99   e7e5 99  * *\n"
              "  d2d4 49  *\n"
              "  c2c4  0  * * -1\n");
    Textbuch_t buch;
    std::string fehler;
    EXPECT_TRUE(buch.lade(aus, fehler)) << fehler;
    EXPECT_EQ(buch.groesse(), 3u);
    // The folder does not exist, so the export fails and writes nothing.
    EXPECT_FALSE(exportiereTextbuch(sp, ordner_.datei("fehlt/aus.opn"), 25));
    // The export backs up and blends a copy: the store stays as it was.
    ASSERT_TRUE(sp.schreibe(nachher));
    EXPECT_EQ(liesDatei(nachher), liesDatei(vorher));
}
