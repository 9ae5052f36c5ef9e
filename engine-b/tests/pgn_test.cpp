// The PGN reader on small hand-made files: what it skips, what it delivers,
// its error lines, and that one malformed game costs only that game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "board/angriffe.h"
#include "board/spielende.h"
#include "board/zugtext.h"
#include "knowledge/pgn_leser.h"
#include "temp_ordner.h"

using namespace halveric;

namespace {

struct Gelesenes {
    // spiele, ergebnisse and tags are parallel: each delivered game adds one entry to all three.
    std::vector<std::vector<std::string>> spiele;  // the moves of each game as coordinate text
    std::vector<int> ergebnisse;
    std::vector<PgnTags_t> tags;
    std::string fehler;  // standard error while reading
    // The reader's count of malformed games, taken after the last game has been read.
    int fehlerhafte = 0;
};

// The Result tag is left out because each test sets it, and a missing Result is itself an error
// case.
const std::string Kopf = "[White \"w\"]\n[Black \"b\"]\n";

class PgnTest : public testing::Test {
protected:
    static void SetUpTestSuite() { initialisiereBrett(); }

    // Binary mode lets CR/LF, form feeds and vertical tabs reach the reader unchanged. The name is
    // always the same, so each call overwrites the last file, and fehlerzeile relies on that name.
    std::string datei(const std::string& inhalt) {
        const std::string pfad = ordner_.datei("spiele.pgn");
        std::ofstream(pfad, std::ios::binary) << inhalt;
        return pfad;
    }

    // Standard error is captured across the reader's whole lifetime inside the block. Each
    // delivered game is replayed move by move to turn its moves into coordinate text.
    Gelesenes lies(const std::string& inhalt) {
        Gelesenes g;
        const std::string pfad = datei(inhalt);
        testing::internal::CaptureStderr();
        {
            PgnLeser_t leser(pfad);
            std::vector<Zug_t> zuege;
            PgnTags_t tags;
            int ergebnis;
            std::string fen;
            while (leser.naechstesSpiel(zuege, &tags, &ergebnis, &fen)) {
                Stellung_t st;
                // An empty fen means the game starts from the initial position; otherwise the game
                // starts from the FEN tag, counters included.
                if (fen.empty()) setzeGrundstellungMitHistorie(st);
                else leseFenMitZaehlern(st, fen.c_str());
                Stellungsinfo_t info;
                berechneInfo(st, info);
                std::vector<std::string> texte;
                for (Zug_t z : zuege) {
                    texte.push_back(zugText(st, z));
                    // Every move the reader delivers must be playable in the replayed position.
                    EXPECT_TRUE(macheSpielzug(st, info, z)) << texte.back();
                }
                g.spiele.push_back(texte);
                g.ergebnisse.push_back(ergebnis);
                g.tags.push_back(tags);
            }
            g.fehlerhafte = leser.fehlerhafteSpiele();
        }
        g.fehler = testing::internal::GetCapturedStderr();
        return g;
    }

    std::string fehlerzeile(long zeile, long spalte, const std::string& meldung) {
        return "info string PGN-Parser: file " + ordner_.datei("spiele.pgn") + " line " + std::to_string(zeile) +
               " char " + std::to_string(spalte) + ": " + meldung + "\n";
    }

    TempOrdner ordner_;
};

using Zuege = std::vector<std::string>;

}  // namespace

TEST_F(PgnTest, VariationIsSkippedAndTheMainLineDelivered) {
    // The variation (2. f4 exf4) is not part of the delivered moves.
    const Gelesenes g = lies(Kopf + "[Result \"1-0\"]\n\n1. e4 e5 2. Nf3 (2. f4 exf4) Nc6 1-0\n");
    ASSERT_EQ(g.spiele.size(), 1u) << g.fehler;
    EXPECT_EQ(g.spiele[0], (Zuege{"e2e4", "e7e5", "g1f3", "b8c6"}));
    EXPECT_EQ(g.ergebnisse[0], WeissGewinnt);
    EXPECT_EQ(g.fehler, "");
}

TEST_F(PgnTest, SkippedMatterInEveryForm) {
    // Brace comments over line ends, rest-of-line comments, an escape line,
    // NAGs, nested variations, "1..." numbering, CR/LF and odd white space,
    // a string with an escaped quote, tags in any order.
    const std::string text =
        "% escape line with [brackets] and \"quotes\r\n"
        "[Event \"a \\\"quoted\\\" name\"]\r\n[Result \"1/2-1/2\"]\t[White \"w\"]\r\n[Black \"b\"]\r\n\r\n"
        "1.e4 {a comment\r\n over two lines} e5 $1 ; to the end of the line ) ( [\r\n"
        "2. Nf3 (2. Bc4 (2. d4 exd4) Nf6 $14) 2... Nc6\f3.\tBb5\v a6 1/2-1/2\r\n";
    const Gelesenes g = lies(text);
    ASSERT_EQ(g.spiele.size(), 1u) << g.fehler;
    EXPECT_EQ(g.spiele[0], (Zuege{"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6"}));
    EXPECT_EQ(g.ergebnisse[0], Remis);
    // The escaped quotes inside the tag string come back as plain quotes.
    EXPECT_EQ(g.tags[0].at("Event"), "a \"quoted\" name");
    EXPECT_EQ(g.fehler, "");
}

TEST_F(PgnTest, GamesFollowEachOtherAndKeepTheirOwnTags) {
    // The second game follows the first's terminator on the next line, and the third game's tags
    // come right after "*". The third game has a result but no moves.
    const std::string text = Kopf + "[Result \"0-1\"]\n1. f3 e5 2. g4 Qh4# 0-1\n" +  // no blank line between games
                             "[White \"x\"][Black \"y\"][Result \"*\"] 1. d4 *" + Kopf + "[Result \"1-0\"] 1-0";
    const Gelesenes g = lies(text);
    ASSERT_EQ(g.spiele.size(), 3u) << g.fehler;
    EXPECT_EQ(g.spiele[0], (Zuege{"f2f3", "e7e5", "g2g4", "d8h4"}));
    EXPECT_EQ(g.ergebnisse, (std::vector<int>{SchwarzGewinnt, KeinErgebnis, WeissGewinnt}));
    EXPECT_EQ(g.tags[1].at("White"), "x");
    // The third game's tags hold only what its own header set.
    EXPECT_FALSE(g.tags[2].count("Event"));
    EXPECT_TRUE(g.spiele[2].empty());
}

TEST_F(PgnTest, FenTagStartsTheGameAndPromotionsCastlingAndEnPassantRead) {
    // The game starts at move 30 from the FEN. exd6 uses its en passant square, bxa8=Q is a
    // promotion with capture, and both kinds of castling follow.
    const std::string text = Kopf +
                             "[Result \"1-0\"]\n[SetUp \"1\"]\n[FEN \"r3k2r/1P6/8/3pP3/8/8/8/R3K2R w KQkq d6 0 30\"]\n"
                             "30. exd6 O-O 31. bxa8=Q Kg7 32. O-O-O 1-0\n";
    const Gelesenes g = lies(text);
    ASSERT_EQ(g.spiele.size(), 1u) << g.fehler;
    EXPECT_EQ(g.spiele[0], (Zuege{"e5d6", "e8g8", "b7a8q", "g8g7", "e1c1"}));
}

TEST_F(PgnTest, EloFilterPassesOverRatingsBelowMinusOne) {
    // The first game (WhiteElo -5) is not delivered. The second game's "?" reads as 0 and "-1" as
    // -1. Neither game counts as malformed.
    const std::string text = Kopf + "[Result \"1-0\"][WhiteElo \"-5\"] 1. e4 1-0\n" + Kopf +
                             "[Result \"1-0\"][WhiteElo \"?\"][BlackElo \"-1\"] 1. d4 1-0\n";
    const std::string pfad = datei(text);
    PgnLeser_t leser(pfad);
    std::vector<Zug_t> zuege;
    int weiss = 99, schwarz = 99;
    // Null pointers for tags, result and FEN are accepted.
    ASSERT_TRUE(leser.naechstesSpiel(zuege, nullptr, nullptr, nullptr, &weiss, &schwarz));
    EXPECT_EQ(zuege.size(), 1u);
    EXPECT_EQ(weiss, 0);
    EXPECT_EQ(schwarz, -1);
    EXPECT_FALSE(leser.naechstesSpiel(zuege));
    EXPECT_EQ(leser.fehlerhafteSpiele(), 0);
}

// Each malformed game is reported once, with the line and column of the
// character after the offending token, and the game after it is still read.
TEST_F(PgnTest, ErrorsAreReportedAndOnlyTheirGameIsLost) {
    // Appended after each broken game. It must still be delivered as the only game.
    const std::string gut = Kopf + "[Result \"1-0\"]\n1. e4 1-0\n";
    struct Fall {
        std::string spiel;
        long zeile, spalte;
        std::string meldung;
    };
    const std::vector<Fall> faelle = {
        {Kopf + "[Result \"1/2-1/2\"]\n1. e4 e5 1-0\n", 4, 13, "Game termination marker different from Result"},
        {Kopf + "1. e4 *\n", 3, 8, "'Result' missing (in game above current line)"},
        {"[Black \"b\"][Result \"*\"] *\n", 1, 26, "'White' missing (in game above current line)"},
        {Kopf + "[Result \"1-0\"]\n1. e4! e5 1-0\n", 4, 7, "illegal move !"},
        {Kopf + "[Result \"1-0\"]\n1. e4 e5 2. Ke3 Nf6 1-0\n", 4, 16, "illegal move Ke3"},
        {Kopf + "[Result \"1-0\"]\n1. e4 ) e5 1-0\n", 4, 8, "unexpected ')'"},
        {Kopf + "[Result \"1-0\"]\n1. e4 ] 1-0\n", 4, 8, "unexpected ']'"},
        {Kopf + "[Result \"1-0\"]\n1. e4 \"hello\" 1-0\n", 4, 14, "unexpected string hello"},
        {"[\"White\" \"w\"]" + Kopf + "[Result \"1-0\"] 1-0\n", 1, 9, "symbol expected"},
        {"[White w]" + Kopf + "[Result \"1-0\"] 1-0\n", 1, 9, "String erwartet"},
        {"[White \"w\" [Black \"b\"][Result \"1-0\"] 1-0\n", 1, 13, "']' expected"},
        {Kopf + "[Result \"1-0\"][FEN \"8/8/8/8 w - -\"] 1-0\n", 3, 35, "illegal FEN 8/8/8/8 w - -"},
        {Kopf + "[Result \"1-0\"][FEN \"4k3/8/8/8/8/8/8/4K3 b - - 0 1\"] 1. e4 1-0\n", 3, 58, "illegal move e4"},
    };
    for (const Fall& f : faelle) {
        const Gelesenes g = lies(f.spiel + gut);
        EXPECT_EQ(g.fehler, fehlerzeile(f.zeile, f.spalte, f.meldung)) << f.spiel;
        // Each case yields exactly one error line, one malformed game and the one good game after
        // it.
        ASSERT_EQ(g.spiele.size(), 1u) << f.spiel;
        EXPECT_EQ(g.spiele[0], Zuege{"e2e4"}) << f.spiel;
        EXPECT_EQ(g.fehlerhafte, 1) << f.spiel;
    }
}

// A game cut short in its movetext loses only itself when the next game's
// tags follow; a game cut off by the end of the file is dropped silently,
// and an open variation there is reported.
TEST_F(PgnTest, CutGamesAndTheEndOfTheFile) {
    const Gelesenes abgeschnitten =
        lies(Kopf + "[Result \"1-0\"]\n1. e4 e5 2. Nf3\n\n" + Kopf + "[Result \"0-1\"]\n1. d4 d5 0-1\n" + Kopf +
             "[Result \"1-0\"]\n1. c4 e5 2. Nc3 Nf6 3. Nf");
    EXPECT_EQ(abgeschnitten.spiele, (std::vector<Zuege>{Zuege{"d2d4", "d7d5"}}));
    EXPECT_EQ(abgeschnitten.fehlerhafte, 1);
    EXPECT_EQ(abgeschnitten.fehler, fehlerzeile(6, 2, "termination marker missing"));

    // Inside the open variation, the end of the file is reported as an error and no game is
    // delivered.
    const Gelesenes offen = lies(Kopf + "[Result \"1-0\"]\n1. e4 (1. d4 d5 (1... Nf6");
    EXPECT_TRUE(offen.spiele.empty());
    EXPECT_NE(offen.fehler.find("unexpected end of file"), std::string::npos);

    // A broken tag, an open comment or nothing at all after a complete game costs nothing: the
    // game is delivered and nothing is printed.
    for (const std::string rest : {"[White \"unclosed", "[Whi", "1. e4 {open comment", ""}) {
        const Gelesenes g = lies(Kopf + "[Result \"*\"] 1. e4 *\n" + rest);
        EXPECT_EQ(g.spiele.size(), 1u) << rest;
        EXPECT_EQ(g.fehler, "") << rest;
    }
}

// A folder opens as a file on some systems and then fails every read: it
// counts as a file that cannot be opened.
TEST_F(PgnTest, MissingFileOrAFolderIsReported) {
    std::filesystem::create_directory(ordner_.datei("ordner.pgn"));
    for (const char* name : {"fehlt.pgn", "ordner.pgn"}) {
        testing::internal::CaptureStderr();
        PgnLeser_t leser(ordner_.datei(name));
        EXPECT_FALSE(leser.istOffen());
        EXPECT_FALSE(leser.fehlerfrei());
        std::vector<Zug_t> zuege;
        EXPECT_FALSE(leser.naechstesSpiel(zuege));
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "info string PGN-Parser: file " + ordner_.datei(name) + " line 1 char 1: Cannot open file\n");
    }
}
