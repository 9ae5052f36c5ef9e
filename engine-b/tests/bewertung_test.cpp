// Unit tests of the evaluation: the start position, colour symmetry, the
// material entry and phase blend, the pawn sets, and the endgame recognizers.
#include <gtest/gtest.h>

#include <memory>

#include "search/bewertung.h"
#include "testhilfen.h"

using namespace halveric;
using namespace halveric::test;

namespace {

class Bewertung : public ::testing::Test {
protected:
    static void SetUpTestSuite() { initialisiereBrett(); }

    int statisch(const std::string& fen) {
        const Stellung_t st = ausFen(fen);
        return statischeBewertung(st, infoVon(st), *cache_);
    }
    const MaterialEintrag_t& material(const std::string& fen) {
        const Stellung_t st = ausFen(fen);
        return materialEintrag(st, infoVon(st).materialSchluessel, *cache_);
    }
    const BauernEintrag_t& bauern(const std::string& fen) {
        const Stellung_t st = ausFen(fen);
        return bauernEintrag(st, infoVon(st).bauernSchluessel, *cache_);
    }

    std::unique_ptr<Bewertungscache_t> cache_ = std::make_unique<Bewertungscache_t>();
};

}  // namespace

TEST_F(Bewertung, StartPositionIsTheTempoForEitherSide) {
    EXPECT_EQ(statisch("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"), 68);
    EXPECT_EQ(statisch("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1"), 68);
    EXPECT_EQ(material("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1").phase, 256);
}

TEST_F(Bewertung, MirroredPositionsEvaluateAlike) {
    // Every term is computed for both colours the same way: a colour-flipped
    // position must give the same value for the side to move.
    for (const Stellung_t& st : zufallsstellungen(400, 7)) {
        const Stellung_t gespiegelt = spiegeln(st);
        EXPECT_EQ(bewerte(st, infoVon(st), *cache_), bewerte(gespiegelt, infoVon(gespiegelt), *cache_))
            << schreibeFen(st);
        EXPECT_EQ(statischeBewertung(st, infoVon(st), *cache_),
                  statischeBewertung(gespiegelt, infoVon(gespiegelt), *cache_))
            << schreibeFen(st);
    }
}

TEST_F(Bewertung, PhaseBlendCountsTheBalanceTwiceInTheMidgameOnceInTheEnding) {
    EXPECT_EQ(blende(256, 100, -40, 30), 100 + 30 + 30);
    EXPECT_EQ(blende(0, 100, -40, 30), -40 + 30);
    EXPECT_EQ(blende(128, 100, -40, 30), (128 * 130 + 128 * -40) / 256 + 30);
    EXPECT_EQ(blende(128, -101, 0, 0), -50) << "truncated towards zero";

    EXPECT_EQ(material("4k3/pppp4/8/8/8/8/PPPP4/4K3 w - - 0 1").phase, 0);
    EXPECT_EQ(material("3qk3/pppp4/8/8/8/8/PPPP4/3QK3 w - - 0 1").phase, (2 * (9792 + 3482) - 25000) * 986 / 65536);
    // A knight up with little left: the balance grows by the trade bonus.
    const MaterialEintrag_t& e = material("r3k3/pppp4/8/8/8/8/PPPP4/RN2K3 w - - 0 1");
    EXPECT_EQ(e.material[Weiss], 4820 + 2975 + 3482);
    EXPECT_EQ(e.bilanz, 2975 + 2975LL * 217 * (25000 - 11277 - 8302) / (1 << 28));
    EXPECT_GT(e.bilanz, 2975);
}

TEST_F(Bewertung, PawnSets) {
    const BauernEintrag_t& frei = bauern("4k3/8/8/3P4/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(frei.freibauern[Weiss], bit(27)) << "d5 is passed";
    EXPECT_EQ(bauern("4k3/2p5/8/3P4/8/8/8/4K3 w - - 0 1").freibauern[Weiss], 0u) << "c7 can take on d6";
    // Outposts: d5 is attacked by the e4 pawn and no black pawn can ever attack it.
    EXPECT_TRUE(bauern("4k3/p6p/8/8/4P3/8/8/4K3 w - - 0 1").vorposten[Weiss] & bit(27));
    EXPECT_FALSE(bauern("4k3/2p4p/8/8/4P3/8/8/4K3 w - - 0 1").vorposten[Weiss] & bit(27)) << "c7-c6 attacks d5";
    // Backward: no own pawn beside or behind to defend it, and its stop square
    // under an enemy pawn; isolated pawns too. Those on files without enemy
    // pawns are kept for the rook term.
    const Bitboard d3 = bit(43), e5 = bit(28);
    EXPECT_EQ(bauern("4k3/8/8/4p3/8/3P4/8/4K3 w - - 0 1").rueckstaendigOffen, d3 | e5) << "isolated d3 and e5";
    EXPECT_EQ(bauern("4k3/8/8/4p3/2P5/3P4/8/4K3 w - - 0 1").rueckstaendigOffen & d3, d3) << "c4 is ahead of d3";
    EXPECT_EQ(bauern("4k3/8/8/4p3/8/2PP4/8/4K3 w - - 0 1").rueckstaendigOffen & d3, 0u) << "c3 stands beside d3";
    EXPECT_EQ(bauern("4k3/8/8/8/8/3P4/8/4K3 w - - 0 1").rueckstaendigOffen, 0u) << "d4 is not attacked";
    // The further the passed pawn, the better; a tripled file costs.
    EXPECT_GT(statisch("4k3/8/3P4/8/8/8/8/4K3 w - - 0 1"), statisch("4k3/8/8/3P4/8/8/8/4K3 w - - 0 1"));
    EXPECT_LT(bauern("4k3/pp6/8/8/1P6/1P6/1P6/4K3 w - - 0 1").wert, bauern("4k3/pp6/8/8/8/1P6/1P6/4K3 w - - 0 1").wert);
}

TEST_F(Bewertung, KingAttackUnitsComeOnlyFromSafeSquaresInTheZone) {
    struct Fall {
        const char* fen;
        int einheiten;  // white's against the black king on g8
    };
    const Fall faelle[] = {
        {"6k1/8/8/4N3/8/8/8/4K3 w - - 0 1", 0},             // f7: the king guards it, the knight alone attacks
        {"6k1/8/4P3/4N3/8/8/8/4K3 w - - 0 1", 48 + 34},     // the pawn makes f7 safe for the knight
        {"6k1/8/8/8/8/5Q2/8/4K3 w - - 0 1", 0},             // f7 and f8 are guarded by the king
        {"6k1/8/8/8/8/8/8/4KR2 w - - 0 1", 0},              // likewise for the rook on the f-file
        {"6k1/8/8/8/8/8/1B6/4K3 w - - 0 1", 0},             // g7 and h8 likewise
        {"6k1/6n1/8/8/8/8/1B6/4K3 w - - 0 1", 8},           // an enemy piece's square always counts
    };
    for (const Fall& f : faelle) {
        const Stellung_t st = ausFen(f.fen);
        EXPECT_EQ(angriffseinheiten(st, infoVon(st), Weiss, *cache_), f.einheiten) << f.fen;
    }
}

TEST_F(Bewertung, RecognizersForKnownEndings) {
    struct Fall {
        const char* fen;
        Erkannt art;
        int wert;
    };
    const Fall faelle[] = {
        {"8/8/8/4k3/8/8/8/1NN1K3 w - - 0 1", Erkannt::Exakt, 1},           // two knights cannot mate
        {"8/8/8/4k3/8/8/8/1NN1K3 b - - 0 1", Erkannt::Exakt, -1},
        {"8/8/8/4k3/8/8/8/1N2K3 w - - 0 1", Erkannt::Exakt, 0},             // a minor piece alone
        {"8/8/8/4k3/8/8/8/2b1K3 w - - 0 1", Erkannt::Exakt, 0},
        {"4q3/8/8/4k3/8/8/8/3QK3 w - - 0 1", Erkannt::Exakt, 0},            // like against like
        {"k7/8/8/8/8/8/P7/K7 w - - 0 1", Erkannt::Exakt, 0},                // rook pawn, king in front
        {"k7/8/8/8/8/8/P7/K7 b - - 0 1", Erkannt::Exakt, 0},
        {"6k1/8/8/2P5/8/8/8/K7 w - - 0 1", Erkannt::Exakt, 8000 + 100 * 4},  // outside the square
        {"6k1/8/8/2P5/8/8/8/K7 b - - 0 1", Erkannt::Nichts, 0},              // one tempo more: caught
        {"6k1/8/8/7P/8/8/8/4KB2 w - - 0 1", Erkannt::Exakt, 0},             // wrong bishop for the corner
        {"4k3/4p3/8/8/8/8/3R3r/4K3 b - - 0 1", Erkannt::Zuschlag, -600},   // ... for black too
        {"4k3/4p3/8/8/8/8/3R3r/6K1 b - - 0 1", Erkannt::Nichts, 0},
        {"3k4/8/8/3P4/8/8/r7/3RK3 w - - 0 1", Erkannt::Zuschlag, -600},    // defender in front of the pawn
        {"4k3/pppp4/8/8/8/8/PPPP4/4K3 w - - 0 1", Erkannt::Nichts, 0},      // more than six pieces
    };
    for (const Fall& f : faelle) {
        const Erkennung_t e = erkenne(ausFen(f.fen));
        EXPECT_EQ(e.art, f.art) << f.fen;
        EXPECT_EQ(e.wert, f.wert) << f.fen;
    }
    // The recognized value is what the search sees.
    EXPECT_EQ(statisch("8/8/8/4k3/8/8/8/1NN1K3 w - - 0 1"), 1);
}

TEST_F(Bewertung, MatingEndingsDriveTheKingToTheEdge) {
    const int mitte = statisch("8/8/8/3k4/8/8/8/R3K3 w - - 0 1");
    const int rand = statisch("k7/8/8/8/8/8/8/1R2K3 w - - 0 1");
    EXPECT_GT(mitte, 4000) << "rook against bare king is a win";
    EXPECT_GT(rand, mitte) << "the losing king on the edge is worth more";
    EXPECT_EQ(statisch("k7/8/8/8/8/8/8/1R2K3 b - - 0 1"), -rand);
    // Bishop and knight: the corner of the bishop's colour (f1 is light: a8, h1).
    EXPECT_GT(statisch("k7/8/8/8/8/8/8/4KBN1 w - - 0 1"), statisch("8/8/8/8/8/8/8/k3KBN1 w - - 0 1"));
    // Queen against rook: pawnless rule, clearly won.
    EXPECT_GT(statisch("3rk3/8/8/8/8/8/8/3QK3 w - - 0 1"), 3000);
}
