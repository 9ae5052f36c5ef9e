// The real searcher in-process: forced lines found with one and several
// threads, the node limit, the table kept or cleared between searches and set
// up while the engine waits.
// These tests also run under the thread sanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "auftraege/test_ausgabe.h"
#include "board/zugtext.h"
#include "front/uci_interface.h"
#include "neuro/zeitkontrolle.h"
#include "search/historie.h"
#include "search/optionen.h"
#include "search/suche.h"
#include "testhilfen.h"

using namespace halveric;
using namespace halveric::test;

namespace {

class Suchbaum : public ::testing::Test {
protected:
    static void SetUpTestSuite() { initialisiereBrett(); }

    void setze(int option, int wert) { optionen.setze(option, wert, std::to_string(wert)); }

    // A synchronous search of `fen` with the limits of `go`; returns the best move as text.
    std::string suche(const std::string& fen, const GoParameter_t& go) {
        const Stellung_t st = ausFen(fen);
        zeit.zuteilen(go);
        sucher->go(nullptr, nullptr, SucheImAufrufer, st, &optionen, &zeit, &ausgabe);
        return zugText(st, ausgabe.besterZug());
    }

    Optionen_t optionen{Optionstabelle};
    Zeitkontrolle_t zeit;
    TestAusgabe_t ausgabe;
    std::unique_ptr<Suche_t> sucher = std::make_unique<Suche_t>();
};

GoParameter_t tiefe(int n) {
    GoParameter_t go;
    go.tiefe = n;
    return go;
}

}  // namespace

TEST_F(Suchbaum, ForcedLinesWithOneTwoAndFourThreads) {
    struct Fall {
        const char* fen;
        const char* zug;
        int wert;
    };
    const Fall faelle[] = {
        {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "d1d8", Matt - 1},
        {"r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1", "d5f6", Matt - 3},
        {"2q1nk1r/4Rp2/1ppp1P2/6Pp/3p1B2/3P3P/PPP1Q3/6K1 w - - 0 1", "e7e8", Matt - 9},
        {"r3k2r/ppp2ppp/2n5/3q4/8/2N5/PPP2PPP/R3K2R w KQkq - 0 1", "c3d5", 0},  // the queen hangs
    };
    for (int threads : {1, 2, 4}) {
        setze(OptNumberOfProcessors, threads);
        for (const Fall& f : faelle) {
            EXPECT_EQ(suche(f.fen, tiefe(9)), f.zug) << f.fen << " with " << threads << " threads";
            if (f.wert) {
                EXPECT_EQ(ausgabe.wert(), f.wert) << f.fen << " with " << threads << " threads";
            }
        }
    }
}

TEST_F(Suchbaum, TheMostThreadsShareTheSplitPoints) {
    // 23 co-searchers fill the registry of idle threads to its last place.
    setze(OptNumberOfProcessors, 24);
    for (int wiederholung = 0; wiederholung < 3; ++wiederholung) {
        EXPECT_EQ(suche("r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1", tiefe(7)), "d5f6");
        EXPECT_EQ(ausgabe.wert(), Matt - 3);
    }
    setze(OptNumberOfProcessors, 1);
    EXPECT_EQ(suche("6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", tiefe(3)), "d1d8") << "and back to one thread";
}

TEST_F(Suchbaum, NodeLimitHoldsWithSeveralThreads) {
    setze(OptNumberOfProcessors, 2);
    GoParameter_t go;
    go.knoten = 3000;  // hard limit 30000
    const std::string zug = suche("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8", go);
    EXPECT_FALSE(zug.empty());
    EXPECT_LE(sucher->knoten(), 30000u + 2 * 1024) << "each thread checks the limit every 1024 nodes";
}

TEST_F(Suchbaum, TableKeptBetweenSearchesUnlessClearedOrResized) {
    const std::string fen = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8";
    const std::string zug = suche(fen, tiefe(5));
    // The position after the best move was searched and stored.
    Stellung_t danach = ausFen(fen);
    Stellungsinfo_t info = infoVon(danach);
    ASSERT_TRUE(macheSpielzug(danach, info, textZuZug(danach, zug.c_str())));
    Transpositionstabelle_t& t = sucher->tabelle();
    TabellenTreffer_t treffer;
    EXPECT_TRUE(t.probe(info.schluessel, 1, treffer));
    const std::size_t eintraege = t.eintraege();
    EXPECT_EQ(t.alter(), 2) << "a new table starts at age 1, the search steps it";

    suche(fen, tiefe(1));  // stores nothing below the root
    EXPECT_EQ(t.alter(), 3);
    EXPECT_TRUE(t.probe(info.schluessel, 1, treffer)) << "the same size keeps the table";

    optionen.setoption("setoption name Clear Hash");
    suche(fen, tiefe(1));
    EXPECT_EQ(t.alter(), 2) << "cleared to age 1, then the step of the new search";
    EXPECT_EQ(optionen.wert(OptClearHash), 0) << "the button is released";
    EXPECT_FALSE(t.probe(info.schluessel, 1, treffer));
    EXPECT_EQ(t.eintraege(), eintraege);

    setze(OptHash, 2);
    suche(fen, tiefe(1));
    EXPECT_LT(t.eintraege(), eintraege);
}

TEST_F(Suchbaum, TheTableIsSetUpWhenTheGuiWaitsNotAtTheNextSearch) {
    // A GUI starts its clock after "readyok": "isready" and "ucinewgame" do the
    // set-up a search start would otherwise pay for, but never during a search.
    std::atomic<bool> beenden{false};
    UciInterface_t uci(*sucher, Optionstabelle, zeit, ausgabe, beenden);
    Transpositionstabelle_t& t = sucher->tabelle();
    const auto eintraegeFuer = [](std::size_t mib) { return (mib << 20) / 16 - 4; };
    EXPECT_EQ(t.eintraege(), eintraegeFuer(3)) << "the default table exists before any \"go\"";
    uci.befehl("setoption name Hash value 2");
    uci.befehl("isready");
    EXPECT_EQ(t.eintraege(), eintraegeFuer(2));

    uci.befehl("position startpos moves e2e4");
    uci.befehl("go depth 4");
    uci.befehl("isready");
    sucher->warteBisUntaetig();
    // The position after the best move was searched and stored.
    Stellung_t st = ausFen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    Stellungsinfo_t info = infoVon(st);
    ASSERT_TRUE(macheSpielzug(st, info, ausgabe.besterZug()));
    TabellenTreffer_t treffer;
    ASSERT_TRUE(t.probe(info.schluessel, 1, treffer));
    uci.befehl("setoption name Clear Hash");
    uci.befehl("ucinewgame");
    EXPECT_FALSE(t.probe(info.schluessel, 1, treffer)) << "cleared before the next search";
    EXPECT_EQ(uci.optionen().wert(OptClearHash), 0) << "the button is released";

    // While a search runs the set-up leaves everything to the next search start.
    uci.befehl("go infinite");
    Optionen_t groesser{Optionstabelle};
    groesser.setoption("setoption name Hash value 4");
    sucher->ruesteVor(&groesser);
    uci.befehl("stop");
    EXPECT_EQ(t.eintraege(), eintraegeFuer(2)) << "a running search keeps its table";
    sucher->ruesteVor(&groesser);
    EXPECT_EQ(t.eintraege(), eintraegeFuer(4));
}

TEST_F(Suchbaum, OddPositionsASetUpMayHoldAreSearchedSafely) {
    // Pawns on their first or last rank, and the side not to move in check:
    // the search answers a legal move and never takes a king.
    for (const char* fen : {
             "P3k3/1P6/8/8/8/8/p7/4K2p w - - 0 1",
             "4k3/8/8/8/8/8/8/P3K1p1 b - - 0 1",
             "4k2R/8/8/8/8/8/8/4K3 w - - 0 1",
             "4k2R/8/8/8/8/8/6q1/4K3 w - - 0 1",  // both kings attacked
             "8/8/8/3kK3/8/8/8/8 w - - 0 1",
             "Pp1k4/pP6/8/8/8/8/Pp6/pP2K3 w - - 0 1",
         }) {
        const std::string zug = suche(fen, tiefe(8));
        Stellung_t st = ausFen(fen);
        Stellungsinfo_t info = infoVon(st);
        EXPECT_TRUE(istLegal(info, st, textZuZug(st, zug.c_str()))) << fen << ": " << zug;
    }
}

TEST_F(Suchbaum, QuiescenceInANarrowWindowKeepsTheFullWindowValue) {
    // Positions just after a capture: the recapture must be found in the
    // window just below or just above the value V the full window gives, so
    // that (V - 1, V) fails high and (V, V + 1) fails low, both at V.
    for (const char* fen : {
             "r1bqkbnr/1ppp1ppp/p1B5/4p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 0 1",  // a pawn takes the bishop
             "r1bqkb1r/pppp1ppp/2n2n2/1B2N3/4P3/8/PPPP1PPP/RNBQK2R b KQkq - 0 1",  // a knight takes the knight
             "rnbqkb1r/pp2pppp/5n2/3P4/3P4/8/PP3PPP/RNBQKBNR b KQkq - 0 1",        // a pawn back
             "rnbqk2r/ppp2ppp/4pn2/3P4/1b1P4/2N2N2/PP2PPPP/R1BQKB1R b KQkq - 0 1",
             "r2qr1k1/2pbppbp/2np1Bp1/1p6/4P3/1QNP1NP1/PP3PBP/R4RK1 b - - 0 1",
             "rnb1kb1r/pp2pppp/2p2n2/8/P1pP4/2q2N2/1P1BPPPP/R2QKB1R w KQkq - 0 1",  // the queen
             "2r3k1/p1Q2p1p/4p1p1/6P1/3P1P2/4P2P/2P4K/1r6 b - - 0 1",
             "1r1qr1k1/5p2/3Q1np1/1b6/1p2P3/2P3P1/P3RPBP/R1nN2K1 b - - 0 1",
             "k2r1b1r/p5p1/qp1Pp2p/P1Rn1p2/1n2N3/1B3P1P/1P3PPB/3QR1K1 b - - 0 1",
         }) {
        const Stellung_t st = ausFen(fen);
        const int v = sucher->ruhewert(st);
        EXPECT_GE(sucher->ruhewert(st, v - 1, v), v) << fen;
        EXPECT_LE(sucher->ruhewert(st, v, v + 1), v) << fen;
    }
}

TEST(Historie, MoveKindsShareTheirRowModuloEight) {
    // Castling, en passant and promotions to rook or queen count on the rows
    // of pawn, knight, bishop and rook moves; other kinds keep rows of their own.
    struct Fall {
        int art, teilt;
    };
    for (const Fall f : {Fall{Rochade, Laeufer}, Fall{EnPassant, Turm}, Fall{UmwTurm, Bauer}, Fall{UmwDame, Springer}}) {
        Historie_t h;
        h.erhoehe(baueZug(F1, G1, f.art), 10);
        EXPECT_GT(h.wert(baueZug(B8, G1, f.teilt)), 0) << f.art;
        EXPECT_EQ(h.wert(baueZug(B8, G1, Dame)), 0) << f.art;
        EXPECT_EQ(h.wert(baueZug(F1, H1, f.art)), 0) << "another target square";
    }
}
