// Unit tests of engine B's board: FEN, Chess960, move text, SAN, make and
// unmake, legality, draws and perft.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "board/angriffe.h"
#include "board/perft.h"
#include "board/spielende.h"
#include "board/zugausfuehrung.h"
#include "board/zuggenerator.h"
#include "board/zugtext.h"
#include "perft_suite.h"
#include "testhilfen.h"

using namespace halveric;
using namespace halveric::test;

namespace {

// Fixture for every test below: initialisiereBrett runs once before the suite's first test, so
// each test may rely on whatever it prepares before building positions or looking up attacks.
class Brett : public ::testing::Test {
protected:
    static void SetUpTestSuite() { initialisiereBrett(); }
};

// Plays a legal move given as text and checks it was legal.
void spiele(Stellung_t& st, Stellungsinfo_t& info, const char* text) {
    // textZuZug gives 0 for text it cannot read, so a bad move text fails here instead of being
    // played; ASSERT_TRUE in a void helper returns only from the helper, and the calling test goes
    // on.
    ASSERT_TRUE(macheSpielzug(st, info, textZuZug(st, text))) << text;
}

// Only the first anzahlArt entries of each square list are compared, so leftover entries past the
// count never make two otherwise equal sides differ.
bool gleicheSeite(const Seite_t& a, const Seite_t& b) {
    if (a.alle != b.alle || a.anzahl != b.anzahl || a.turmKurz != b.turmKurz || a.turmLang != b.turmLang) return false;
    for (int art = Bauer; art <= Koenig; ++art) {
        if (a.figuren[art] != b.figuren[art] || a.anzahlArt[art] != b.anzahlArt[art]) return false;
        for (int i = 0; i < a.anzahlArt[art]; ++i)
            if (a.felder[art][i] != b.felder[art][i]) return false;
    }
    return true;
}

// Equality for the round-trip tests: side to move, en-passant square, castling rights, both flags
// and both sides; keys, counters and history are not part of it, which is why MakeUnmake checks
// keys separately against infoVon.
bool gleicheStellung(const Stellung_t& a, const Stellung_t& b) {
    return a.amZug == b.amZug && a.epFeld == b.epFeld && a.rochaden == b.rochaden && a.chess960 == b.chess960 &&
           a.rochadeText == b.rochadeText && gleicheSeite(a.seite[0], b.seite[0]) && gleicheSeite(a.seite[1], b.seite[1]);
}

}  // namespace

// Each FEN is written back exactly as read, four fields and no counters, because schreibeFen emits
// no move counters.
TEST_F(Brett, FenRoundTripsAndStartPositions) {
    for (const char* fen : {
             "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
             "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
             "4k3/8/8/8/8/8/8/4K3 b - -",
             "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6",
         }) {
        Stellung_t st;
        ASSERT_TRUE(leseFen(st, fen)) << fen;
        EXPECT_EQ(schreibeFen(st), fen);
    }
    Stellung_t normal, nr518;
    setzeGrundstellung(normal);
    // Chess960 number 518 is the standard setup: it must come out equal to setzeGrundstellung and
    // flagged as not Chess960.
    setzeChess960(nr518, 518);
    EXPECT_EQ(schreibeFen(nr518), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    EXPECT_FALSE(nr518.chess960);
    EXPECT_TRUE(gleicheStellung(normal, nr518));
    // A freshly set position holds a single history entry.
    EXPECT_EQ(nr518.historieAnzahl, 1);

    // Numbers of the usual scheme, and the reduction modulo 960.
    Stellung_t st;
    setzeChess960(st, 0);
    EXPECT_EQ(schreibeFen(st), "bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w KQkq -");
    EXPECT_TRUE(st.chess960);
    setzeChess960(st, 959);
    EXPECT_EQ(schreibeFen(st).substr(0, 8), "rkrnnqbb");
    // 960 + 518 reduces modulo 960 to 518, so it matches the normal start.
    setzeChess960(st, 960 + 518);
    EXPECT_TRUE(gleicheStellung(st, normal));
}

// Covers empty text, a missing board field, a bad side letter, overlong ranks, the digit 9, a
// ninth rank, an unknown piece letter, a bad castling letter, a wrong en-passant rank and
// impossible material or castling rights.
TEST_F(Brett, FenRejectsBrokenText) {
    for (const char* fen : {
             "", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",
             "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq -", "rnbqkbnr/ppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - -",
             "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w - -", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8 w - -",
             "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w - -", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkz -",
             "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e4",  // wrong en-passant rank
             "4k3/pppppppp/p7/8/8/8/8/4K3 w - -",                      // nine pawns
             "4k3/8/8/8/8/8/8/4KK2 w - -",                             // two kings
             "8/8/8/8/8/8/8/4K3 w - -",                                // no black king
             "4k3/8/8/8/8/8/8/R3K2R w KQkq -",                         // black castling rights without rooks
             "4k3/8/8/8/8/8/4K3/R6R w KQk -",                          // both sides' rights, a king off its rank
         }) {
        Stellung_t st;
        setzeGrundstellung(st);
        const std::string vorher = schreibeFen(st);
        EXPECT_FALSE(leseFen(st, fen)) << fen;
        EXPECT_EQ(schreibeFen(st), vorher) << "a rejected FEN must not change the position";
    }
    Stellung_t st;
    // A FEN may stop after the side to move; castling rights then default to none.
    ASSERT_TRUE(leseFen(st, "4k3/8/8/8/8/8/8/4K3 w"));  // fields after the side may be missing
    EXPECT_EQ(st.rochaden, 0);
}

// Odd positions are accepted and must still give correct move counts. Kings side by side, white e5
// and black d5: d4, d6, e4 and e6 touch the black king, so only f4, f5 and f6 remain, which makes
// 3.
TEST_F(Brett, FenAcceptsOddPositionsAndNeverOffersTheKing) {
    struct Fall {
        const char* fen;
        int legaleZuege;
    };
    const Fall faelle[] = {
        {"P3k3/8/8/8/8/8/8/4K3 w - -", 5},       // a pawn on its last rank cannot move
        {"4k3/8/8/8/8/8/8/p3K3 b - -", 5},       // ... for black too
        {"4k3/8/8/8/8/8/8/P3K3 w - -", 6},       // from its first rank a pawn steps once
        {"4k2R/8/8/8/8/8/8/4K3 w - -", 14},      // the side not to move is in check: Rxe8 is no move
        {"8/8/8/3kK3/8/8/8/8 w - -", 3},         // kings side by side
        {"4k3/8/8/8/8/8/4K3/R6R w K -", 34},     // a right whose king left its rank is dropped
        {"4k3/8/8/3K4 w", 8},                    // the ranks left out are empty
    };
    for (const Fall& f : faelle) {
        Stellung_t st;
        ASSERT_TRUE(leseFen(st, f.fen)) << f.fen;
        Stellungsinfo_t info = infoVon(st);
        EXPECT_EQ(anzahlLegalerZuege(info, st), f.legaleZuege) << f.fen;
        ZugEintrag_t liste[MaxZuege];
        // Not one generated move may land on the opponent king's square, even when the side not to
        // move stands in check as in the 4k2R case.
        for (ZugEintrag_t* p = liste, *ende = erzeugeAlle(info, st, liste); p != ende; ++p)
            EXPECT_NE(zielFeld(zugAusEintrag(*p)), st.koenigsfeld(st.amZug ^ 1)) << f.fen;
    }
    Stellung_t st;
    // The K right names no rook on a king's home rank square, so it is dropped and rochaden ends
    // at 0.
    ASSERT_TRUE(leseFen(st, "4k3/8/8/8/8/8/4K3/R6R w K -"));
    EXPECT_EQ(st.rochaden, 0);
}

TEST_F(Brett, FenCastlingFieldsAndEnPassant) {
    Stellung_t st;
    // File letters name the rooks and select king-takes-rook move text.
    ASSERT_TRUE(leseFen(st, "r3k2r/8/8/8/8/8/8/R3K2R w HAha -"));
    // HAha with rooks on the corners sets all four rights (15) and king-takes-rook move text
    // without marking the game as Chess960.
    EXPECT_EQ(st.rochaden, 15);
    EXPECT_TRUE(st.rochadeText);
    EXPECT_FALSE(st.chess960);
    // Outermost rook for KQkq, an inner one when a letter narrows it.
    ASSERT_TRUE(leseFen(st, "1r2k1rr/8/8/8/8/8/8/1R2K1RR w KQkq -"));
    // With rooks on b1, g1 and h1, K picks the outermost rook (file 7) and Q the only queen-side
    // one (file 1); a rook off the corners marks the game as Chess960.
    EXPECT_EQ(linieVon(st.seite[Weiss].turmKurz), 7);
    EXPECT_EQ(linieVon(st.seite[Weiss].turmLang), 1);
    EXPECT_TRUE(st.chess960);
    EXPECT_EQ(schreibeFen(st), "1r2k1rr/8/8/8/8/8/8/1R2K1RR w KQkq -");
    // The letter G narrows the short right to the g-file rook (file 6), and the letters are
    // written back unchanged.
    ASSERT_TRUE(leseFen(st, "1r2k1rr/8/8/8/8/8/8/1R2K1RR w KGkg -"));
    EXPECT_EQ(linieVon(st.seite[Schwarz].turmKurz), 6);
    EXPECT_EQ(schreibeFen(st), "1r2k1rr/8/8/8/8/8/8/1R2K1RR w KGkg -");
    // An en-passant square no pawn can use is dropped.
    ASSERT_TRUE(leseFen(st, "4k3/8/8/3p4/8/8/8/4K3 w - d6"));
    // No white pawn stands beside d5, so d6 is dropped; with a pawn on e5 it is kept as file 3,
    // rank index 5.
    EXPECT_EQ(st.epFeld, 0);
    ASSERT_TRUE(leseFen(st, "4k3/8/8/3pP3/8/8/8/4K3 w - d6"));
    EXPECT_EQ(st.epFeld, feldAus(3, 5));
    // Counters: the history holds the half-move clock, and 100 or more keeps only the current key.
    ASSERT_TRUE(leseFenMitZaehlern(st, "4k3/8/8/8/8/8/8/4K3 w - - 37 80"));
    EXPECT_EQ(st.halbzugZaehler(), 37);
    ASSERT_TRUE(leseFenMitZaehlern(st, "4k3/8/8/8/8/8/8/4K3 w - - 100 80"));
    EXPECT_EQ(st.historieAnzahl, 1);
}

// Promotion letters are read in English or German and either case; castling is accepted as the
// king's two-square move, king takes rook, O-O, O-O-O or 0-0, with leading blanks ignored.
TEST_F(Brett, MoveTextBothWays) {
    Stellung_t st = ausFen("r3k2r/4P3/8/8/8/8/8/R3K2R w KQkq - 0 1");
    // e7f8d captures on f8 while promoting, and is still recognised as a queen promotion.
    for (const char* q : {"e7e8Q", "e7e8q", "e7e8D", "e7f8d"}) EXPECT_EQ(zugArt(textZuZug(st, q)), UmwDame) << q;
    EXPECT_EQ(zugArt(textZuZug(st, "e7e8S")), UmwSpringer);
    EXPECT_EQ(zugArt(textZuZug(st, "e7e8L")), UmwLaeufer);
    EXPECT_EQ(zugArt(textZuZug(st, "e7e8t")), UmwTurm);
    EXPECT_EQ(textZuZug(st, "e1g1"), baueZug(E1, G1, Rochade));
    EXPECT_EQ(textZuZug(st, "e1h1"), baueZug(E1, G1, Rochade));
    EXPECT_EQ(textZuZug(st, "  O-O-O"), baueZug(E1, C1, Rochade));
    EXPECT_EQ(textZuZug(st, "0-0"), baueZug(E1, G1, Rochade));
    EXPECT_EQ(textZuZug(st, "e3e4"), 0) << "empty origin";
    EXPECT_EQ(textZuZug(st, "i1e1"), 0) << "off the board";
    EXPECT_EQ(zugText(st, baueZug(E1, G1, Rochade)), "e1g1");
    EXPECT_EQ(zugText(st, 0), "0000");
    // The written promotion letter is always the lowercase English one, whatever letter was read.
    EXPECT_EQ(zugText(st, textZuZug(st, "e7e8N")), "e7e8n");

    // Chess960: king takes rook with file-letter castling, else O-O.
    Stellung_t letters = ausFen("1r2k1r1/8/8/8/8/8/8/1R2K1R1 w GBgb - 0 1");
    Stellung_t kqkq = ausFen("1r2k1r1/8/8/8/8/8/8/1R2K1R1 w KQkq - 0 1");
    const Zug_t kurz = baueZug(E1, G1, Rochade), lang = baueZug(E1, C1, Rochade);
    // With file letters the long castle is written as the king taking the b1 rook; with KQkq the
    // same moves come out as O-O and O-O-O.
    EXPECT_EQ(zugText(letters, kurz), "e1g1");
    EXPECT_EQ(zugText(letters, lang), "e1b1");
    EXPECT_EQ(zugText(kqkq, kurz), "O-O");
    EXPECT_EQ(zugText(kqkq, lang), "O-O-O");
    EXPECT_EQ(textZuZug(letters, "e1b1"), lang);
}

TEST_F(Brett, SanReading) {
    Stellung_t st = ausFen("4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1");
    // The origin-file letter resolves which of the two knights reaches d2; without it the move is
    // ambiguous and yields 0.
    EXPECT_EQ(sanZuZug(st, "Nbd2"), baueZug(B1, feldAus(3, 1), Springer));
    EXPECT_EQ(sanZuZug(st, "Nd2"), 0) << "two knights reach d2";
    EXPECT_EQ(sanZuZug(st, "Nfd2"), baueZug(F1, feldAus(3, 1), Springer));
    EXPECT_EQ(sanZuZug(st, "Sc3"), baueZug(B1, feldAus(2, 2), Springer));
    // Check and mate suffixes are checked against the position: a + on a move that gives no check
    // rejects it.
    EXPECT_EQ(sanZuZug(st, "Nc3+"), 0) << "does not give check";

    Stellung_t ep = ausFen("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
    const Zug_t epZug = baueZug(feldAus(4, 4), feldAus(3, 5), EnPassant);
    // Both en-passant suffix forms are accepted, but a pawn capture must name the x.
    EXPECT_EQ(sanZuZug(ep, "exd6 e.p."), epZug);
    EXPECT_EQ(sanZuZug(ep, "exd6ep"), epZug);
    EXPECT_EQ(sanZuZug(ep, "ed6"), 0) << "a capture needs the x";

    Stellung_t promo = ausFen("3r3k/4P3/8/8/8/8/8/K7 w - - 0 1");
    EXPECT_EQ(sanZuZug(promo, "exd8=Q+"), baueZug(feldAus(4, 6), feldAus(3, 7), UmwDame));
    EXPECT_EQ(sanZuZug(promo, "e8N"), baueZug(feldAus(4, 6), feldAus(4, 7), UmwSpringer));
    // e8=Q is check but not mate because the d8 rook can take, so the # makes it fail; annotations
    // like !? after a true + are ignored.
    EXPECT_EQ(sanZuZug(promo, "e8=Q#"), 0) << "not mate: the rook takes";
    Stellung_t matt = ausFen("7k/8/6K1/8/8/8/8/R7 w - - 0 1");
    EXPECT_EQ(sanZuZug(matt, "Ra8#"), baueZug(A1, A8, Turm));
    EXPECT_EQ(sanZuZug(matt, "Ra8+!?"), baueZug(A1, A8, Turm));
    Stellung_t castle = ausFen("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1");
    EXPECT_EQ(sanZuZug(castle, "O-O-O"), baueZug(E8, C8, Rochade));
    // Black has no short right in KQq, so O-O yields 0.
    EXPECT_EQ(sanZuZug(ausFen("r3k2r/8/8/8/8/8/8/R3K2R b KQq - 0 1"), "O-O"), 0);
}

// For every move of 60 random positions, three things must agree: the legality decided before the
// move with what the fast make decides, the position after unmake with the start, and the
// incrementally kept keys and attack sets with a fresh infoVon.
TEST_F(Brett, MakeUnmakeRestoresAndKeysAgreeWithScratch) {
    for (const Stellung_t& start : zufallsstellungen(60, 7)) {
        Stellung_t st = start;
        Stellungsinfo_t info = infoVon(st);
        ZugEintrag_t liste[MaxZuege];
        ZugEintrag_t* ende = erzeugeAlle(info, st, liste);
        for (ZugEintrag_t* p = liste; p != ende; ++p) {
            const Zug_t z = zugAusEintrag(*p);
            Stellungsinfo_t danach;
            Zugruecknahme_t r;
            // Legality decided before making equals what make decides.
            const bool vorab = istLegalErzeugt(info, st, z);
            const bool schnell = macheZugSchnell(st, info, danach, z, r);
            ASSERT_EQ(vorab, schnell) << schreibeFen(start) << " " << zugText(start, z);
            // Only a move the fast make accepted is taken back; a refused one must already have
            // left the position as it was, which the next assertion checks.
            if (schnell) nimmZurueck(r);
            ASSERT_TRUE(gleicheStellung(st, start)) << schreibeFen(start) << " " << zugText(start, z);
            if (!macheZug(st, info, danach, z, r)) continue;
            // So does the check a piece's own move gives.
            if (zugArt(z) <= Koenig) {
                EXPECT_EQ(gibtSchach(start, info.belegt, z), imSchach(danach, st))
                    << schreibeFen(start) << " " << zugText(start, z);
            }
            Stellungsinfo_t frisch = infoVon(st);
            EXPECT_EQ(danach.schluessel, frisch.schluessel) << schreibeFen(start) << " " << zugText(start, z);
            EXPECT_EQ(danach.bauernSchluessel, frisch.bauernSchluessel);
            EXPECT_EQ(danach.materialSchluessel, frisch.materialSchluessel) << schreibeFen(start) << " " << zugText(start, z);
            EXPECT_EQ(danach.belegt, frisch.belegt);
            for (int s = 0; s < 2; ++s) {
                EXPECT_EQ(danach.angriffe[s].angegriffen, frisch.angriffe[s].angegriffen);
                EXPECT_EQ(danach.angriffe[s].gefesselt, frisch.angriffe[s].gefesselt);
            }
            nimmZurueck(r);
            ASSERT_TRUE(gleicheStellung(st, start)) << schreibeFen(start) << " " << zugText(start, z);
        }
    }
}

TEST_F(Brett, NullMoveFlipsSideAndKey) {
    Stellung_t st = ausFen("rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 1");
    Stellungsinfo_t info = infoVon(st), danach;
    // The returned value is the en-passant square before the null move, and nimmNullzugZurueck
    // needs it to put f6 back, since the null move clears it.
    const std::uint8_t ep = macheNullzug(st, info, danach);
    EXPECT_EQ(st.amZug, Schwarz);
    EXPECT_EQ(st.epFeld, 0);
    EXPECT_EQ(danach.schluessel, infoVon(st).schluessel);
    nimmNullzugZurueck(st, ep);
    EXPECT_EQ(schreibeFen(st), "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6");
}

// Slider attacks stepped square by square: the reference for the lookups.
Bitboard gestuft(int feld, Bitboard belegt, bool gerade) {
    // Each row is a (file step, rank step) pair, four rook directions and four bishop directions.
    static constexpr int Gerade[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    static constexpr int Schraeg[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    Bitboard ergebnis = 0;
    for (const auto& r : gerade ? Gerade : Schraeg) {
        // Bounds are tested before feldAus is built; the ray stops after adding the first occupied
        // square, so a blocker counts as attacked, the way captures need it.
        for (int l = linieVon(feld) + r[0], h = reiheVon(feld) + r[1]; l >= 0 && l < 8 && h >= 0 && h < 8;
             l += r[0], h += r[1]) {
            ergebnis |= bit(feldAus(l, h));
            if (belegt & bit(feldAus(l, h))) break;
        }
    }
    return ergebnis;
}

TEST_F(Brett, SliderLookupsAgreeWithSteppingForEveryOccupancy) {
    // Every subset of each square's relevant squares, with random pieces on the
    // squares that cannot block (the edges, the square itself), must look up the
    // attacks that stepping gives: a multiplier that mixes two occupancies with
    // different attacks fails here.
    std::mt19937_64 zufall(7);
    for (int feld = 0; feld < 64; ++feld) {
        for (const bool gerade : {true, false}) {
            const Magie& m = gerade ? TurmMagie[feld] : LaeuferMagie[feld];
            int anzahl = 0, falsch = 0;
            Bitboard b = 0;
            do {
                // Pieces outside the mask are random; they must never change the result, since
                // only masked squares can block.
                const Bitboard belegt = b | (zufall() & ~m.maske);
                const Bitboard gefunden = gerade ? turmAngriffe(feld, belegt) : laeuferAngriffe(feld, belegt);
                falsch += gefunden != gestuft(feld, belegt, gerade);
                ++anzahl;
                // Carry-rippler step through every subset of the mask, ending back at 0. For mask
                // 0b101: 0 gives 0b001, then 0b100, then 0b101, then 0, which stops the loop.
                b = (b - m.maske) & m.maske;
            } while (b);
            EXPECT_EQ(falsch, 0) << "square " << feld << (gerade ? ", rook" : ", bishop");
            // 2 to the power (64 - verschiebung) subsets visited means the mask has exactly 64 -
            // verschiebung bits, the number of index bits the shift leaves.
            EXPECT_EQ(anzahl, 1 << (64 - m.verschiebung)) << feld;
        }
    }
}

TEST_F(Brett, GeneratorsForQuiescence) {
    // Every capture and every checking move of the full list, and nothing else, once each.
    for (const Stellung_t& start : zufallsstellungen(40, 11)) {
        Stellung_t st = start;
        Stellungsinfo_t info = infoVon(st);
        // Positions in check are skipped, so the generators are only compared when not in check.
        if (imSchach(info, st)) continue;
        const Bitboard ziele = st.seite[st.amZug ^ 1].alle;
        ZugEintrag_t alle[MaxZuege], schlag[MaxZuege], mitSchach[MaxZuege];
        ZugEintrag_t* alleEnde = erzeugeAlle(info, st, alle);
        ZugEintrag_t* schlagEnde = erzeugeSchlagzuege(info, st, ziele, schlag);
        ZugEintrag_t* schachEnde = erzeugeSchlagUndSchachzuege(info, st, ziele, 2, mitSchach);
        // Each move in the capture-and-check list appears exactly once, and every move from the
        // capture list is also in the full list and in the capture-and-check list.
        for (ZugEintrag_t* p = mitSchach; p != schachEnde; ++p)
            EXPECT_EQ(std::count(mitSchach, schachEnde, *p), 1) << schreibeFen(st);
        for (ZugEintrag_t* p = schlag; p != schlagEnde; ++p) {
            EXPECT_NE(std::find(alle, alleEnde, *p), alleEnde) << schreibeFen(st) << " " << zugText(st, zugAusEintrag(*p));
            EXPECT_NE(std::find(mitSchach, schachEnde, *p), schachEnde);
        }
        for (ZugEintrag_t* p = alle; p != alleEnde; ++p) {
            const Zug_t z = zugAusEintrag(*p);
            Stellungsinfo_t danach;
            Zugruecknahme_t r;
            if (!macheZug(st, info, danach, z, r)) continue;
            const bool gibtSchach = imSchach(danach, st);
            nimmZurueck(r);
            const bool schlaegt = (ziele & bit(zielFeld(z))) || zugArt(z) == EnPassant;
            const bool umwandlung = zugArt(z) >= UmwSpringer && zugArt(z) <= UmwDame;
            // A capture without promotion, or any queen promotion even when quiet, must be in the
            // capture list; underpromotions and other quiet moves may be missing.
            if ((schlaegt && !umwandlung) || zugArt(z) == UmwDame) {
                EXPECT_NE(std::find(schlag, schlagEnde, *p), schlagEnde) << schreibeFen(st) << " " << zugText(st, z);
            }
            // Every move that really gives check must be in the capture-and-check list, except
            // castling and promotions.
            if (gibtSchach && zugArt(z) != Rochade && !umwandlung) {
                EXPECT_NE(std::find(mitSchach, schachEnde, *p), schachEnde) << schreibeFen(st) << " " << zugText(st, z);
            }
        }
    }
}

TEST_F(Brett, RulesAtTheEdges) {
    // En passant that would expose the own king on the rank is generated but rejected.
    Stellung_t st = ausFen("8/8/8/K2pP2r/8/8/8/4k3 w - d6 0 1");
    Stellungsinfo_t info = infoVon(st);
    const Zug_t ep = baueZug(feldAus(4, 4), feldAus(3, 5), EnPassant);
    ZugEintrag_t liste[MaxZuege];
    ZugEintrag_t* ende = erzeugeAlle(info, st, liste);
    EXPECT_NE(std::find(liste, ende, ep), ende);
    EXPECT_FALSE(istLegal(info, st, ep));

    // Chess960 king b1, rook a1: queen-side castling puts the king on c1 and the rook on d1.
    st = ausFen("1k6/8/8/8/8/8/8/RK6 w A - 0 1");
    info = infoVon(st);
    // In Chess960 king takes rook from b1 to a1: the king ends on c1 and the rook on d1, and the A
    // right is gone.
    ASSERT_TRUE(macheSpielzug(st, info, textZuZug(st, "b1a1")));
    EXPECT_EQ(schreibeFen(st), "1k6/8/8/8/8/8/8/2KR4 b - -");

    // Taking a rook on its castling square ends that right.
    st = ausFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    info = infoVon(st);
    // Rook a1 takes a8: White loses the long right because the rook left, Black loses it because
    // the rook was taken, so only both short rights remain.
    spiele(st, info, "a1a8");
    EXPECT_EQ(st.rochaden, WeissKurz | SchwarzKurz);

    // Castling through an attacked square is not generated, castling into check is rejected.
    for (const char* fen : {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "r3k2r/8/8/8/8/8/5r2/R3K2R w KQkq - 0 1",
                            "r3k2r/8/8/8/8/8/6r1/R3K2R w KQkq - 0 1"}) {
        st = ausFen(fen);
        info = infoVon(st);
        // Only the first FEN may castle short: a rook on f2 covers f1, which the king passes, and
        // a rook on g2 covers g1, where it lands.
        EXPECT_EQ(istLegal(info, st, baueZug(E1, G1, Rochade)), std::string(fen).find("/5r2/") == std::string::npos &&
                                                                   std::string(fen).find("/6r1/") == std::string::npos)
            << fen;
    }
}

TEST_F(Brett, DrawsAndGameEnd) {
    for (auto [fen, unzureichend] : std::vector<std::pair<const char*, bool>>{
             {"4k3/8/8/8/8/8/8/4KB2 w - - 0 1", true},
             {"4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", false},  // c1 dark, f1 light
             {"4k3/8/8/8/8/8/8/3BKB2 w - - 0 1", true},    // d1 and f1 both light
             {"4k3/8/8/8/8/8/8/B3KB2 w - - 0 1", false},
             {"4k3/8/8/8/8/8/8/4KNN1 w - - 0 1", false},
             {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", true},
             {"4kb2/8/8/8/8/8/8/2B1K3 w - - 0 1", true},  // f8 and c1 both dark
             {"4k3/8/8/8/8/8/P7/4KB2 w - - 0 1", false},
         })
        EXPECT_EQ(ungenuegendesMaterial(ausFen(fen)), unzureichend) << fen;

    Stellung_t st;
    setzeGrundstellungMitHistorie(st);
    Stellungsinfo_t info = infoVon(st);
    for (int runde = 1; runde <= 2; ++runde) {
        for (const char* z : {"g1f3", "g8f6", "f3g1", "f6g8"}) spiele(st, info, z);
        // After one knight round the start position has come back once more, giving 2; after the
        // second round it has occurred three times, giving 3.
        EXPECT_EQ(remisZustand(st, info.schluessel, true), runde == 1 ? 2 : 3);
    }
    // A pawn move cuts the history to one entry, so no repetition remains.
    spiele(st, info, "e2e4");
    EXPECT_EQ(st.historieAnzahl, 1);
    EXPECT_EQ(remisZustand(st, info.schluessel, true), 0);

    Stellung_t fuenfzig = ausFen("4k3/8/8/8/8/8/8/R3K3 w - - 99 80");
    info = infoVon(fuenfzig);
    spiele(fuenfzig, info, "a1a2");
    // Clock 99 plus the quiet rook move reaches 100, which reports 50 when the last argument is
    // true and 0 when it is false.
    EXPECT_EQ(remisZustand(fuenfzig, info.schluessel, true), 50);
    EXPECT_EQ(remisZustand(fuenfzig, info.schluessel, false), 0);

    int ergebnis = 99;
    Stellung_t matt = ausFen("R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1");
    // With no legal move, hatLegalenZug reports 1 for checkmate and 0 for stalemate through its
    // third argument.
    EXPECT_FALSE(hatLegalenZug(infoVon(matt), matt, &ergebnis));
    EXPECT_EQ(ergebnis, 1);
    Stellung_t patt = ausFen("7k/5Q2/8/8/8/8/8/6K1 b - - 0 1");
    EXPECT_FALSE(hatLegalenZug(infoVon(patt), patt, &ergebnis));
    EXPECT_EQ(ergebnis, 0);
    // st is the start position after the knight rounds and e2e4 with Black to move, which has 20
    // legal moves.
    EXPECT_EQ(anzahlLegalerZuege(infoVon(st), st), 20);
}

TEST_F(Brett, RootMoveLists) {
    Stellung_t st;
    setzeGrundstellungMitHistorie(st);
    Stellungsinfo_t info = infoVon(st);
    ZugEintrag_t liste[MaxZuege];
    // With false, only the listed moves are kept, each once and only when legal: e2e5, xyz and the
    // repeated e2e4 drop out, which leaves 2.
    ZugEintrag_t* ende = wurzelzuege(info, st, " e2e4 d2d4 e2e5 xyz e2e4", false, liste);
    ASSERT_EQ(ende - liste, 2);
    EXPECT_EQ(zugText(st, zugAusEintrag(liste[0])), "e2e4");
    // With true, the listed moves are excluded instead: 20 legal moves minus e2e4 leaves 19.
    ende = wurzelzuege(info, st, "e2e4", true, liste);
    EXPECT_EQ(ende - liste, 19);
    EXPECT_EQ(std::find(liste, ende, textZuZug(st, "e2e4")), ende);
}

TEST_F(Brett, PerftPublishedAndMirrored) {
    // Shallow depths here (they also run under the sanitizers); deep ones through the program.
    for (auto datei : {"/perft-published.epd", "/perft960-published.epd"})
        for (const auto& fall : protocol::loadPerftSuite(protocol::testDataDir() + datei)) {
            Stellung_t st = ausFen(fall.fen);
            Stellung_t gespiegelt = spiegeln(st);
            for (auto [tiefe, anzahl] : fall.counts) {
                // The counts run by depth, so the first one over 100000 ends that position's
                // checks; the mirrored position must give the same counts at every depth.
                if (anzahl > 100000) break;
                EXPECT_EQ(perft(nullptr, st, infoVon(st), tiefe), anzahl) << fall.fen << " depth " << tiefe;
                EXPECT_EQ(perft(nullptr, gespiegelt, infoVon(gespiegelt), tiefe), anzahl)
                    << schreibeFen(gespiegelt) << " depth " << tiefe;
            }
        }
}

TEST_F(Brett, PerftTableGivesTheSameCounts) {
    const char* fen = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
    Stellung_t st = ausFen(fen);
    // The 48-byte table gets two entries, so almost every stored count collides, and the totals
    // must still match the uncached 97862.
    PerftTabelle tabelle(1 << 20), winzig(48);
    EXPECT_EQ(perft(&tabelle, st, infoVon(st), 3), 97862u);
    EXPECT_EQ(perft(&tabelle, st, infoVon(st), 3), 97862u) << "counted again from the table";
    EXPECT_EQ(perft(&winzig, st, infoVon(st), 3), 97862u) << "a two-entry table full of collisions";
    // A table of size 0 reports no storage, and perft still counts correctly with it.
    PerftTabelle keine(0);
    EXPECT_FALSE(keine.vorhanden());
    EXPECT_EQ(perft(&keine, st, infoVon(st), 2), 2039u);
    // At depth 0 perft returns 0, not 1.
    EXPECT_EQ(perft(nullptr, st, infoVon(st), 0), 0u);
}
