#include <gtest/gtest.h>

#include "board/makemove.h"
#include "board_helpers.h"

namespace varnok {
namespace {

using test::fromFen;
using test::moveTexts;
using Texts = std::vector<std::string>;

TEST(GenerateAll, StartPositionInGenerationOrder) {
    EXPECT_EQ(moveTexts(fromFen("")),
              (Texts{"a2a3", "b2b3", "c2c3", "d2d3", "e2e3", "f2f3", "g2g3", "h2h3", "b1a3", "b1c3", "g1f3", "g1h3",
                     "a2a4", "b2b4", "c2c4", "d2d4", "e2e4", "f2f4", "g2g4", "h2h4"}));
}

TEST(GenerateAll, GroupsComeInTheirFixedOrder) {
    // Quiet promotions, castling, captures toward a then h, steps, pieces, double steps.
    const Texts got = moveTexts(fromFen("r3k3/1P6/8/8/8/2p1p3/3P4/R3K2R w KQq -"));
    const Texts firstMoves(got.begin(), got.begin() + 8);
    // Within a group the lowest square comes first: d2c3 before b7a8.
    EXPECT_EQ(firstMoves, (Texts{"b7b8q", "b7b8n", "b7b8r", "b7b8b", "e1g1", "e1c1", "d2c3", "b7a8q"}));
    const auto at = [&](const std::string& m) { return std::find(got.begin(), got.end(), m) - got.begin(); };
    EXPECT_LT(at("b7a8b"), at("d2e3"));
    EXPECT_LT(at("d2e3"), at("d2d3"));
    EXPECT_LT(at("d2d3"), at("a1a2"));
    EXPECT_LT(at("a1a2"), at("e1d1"));
    EXPECT_EQ(got.back(), "d2d4");
}

TEST(GenerateAll, BlackPromotionsAndCapturesMirrorWhite) {
    const Texts got = moveTexts(fromFen("4k3/8/8/8/8/8/p6p/1N2K1N1 b - -"));
    const Texts firstMoves(got.begin(), got.begin() + 12);
    EXPECT_EQ(firstMoves, (Texts{"a2a1q", "a2a1n", "a2a1r", "a2a1b", "h2h1q", "h2h1n", "h2h1r", "h2h1b", "h2g1q",
                                 "h2g1n", "h2g1r", "h2g1b"}));
}

TEST(Castling, NeedsRightsEmptySquaresAndNoAttackedKingSquare) {
    struct Case {
        const char* fen;
        Texts castles;
    };
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", {"e1g1", "e1c1"}},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", {"e8g8", "e8c8"}},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Qk -", {"e1c1"}},
        {"4k3/8/8/8/8/8/6b1/R3K2R w KQ -", {"e1c1"}},   // the bishop attacks f1
        {"4k3/8/8/8/8/8/8/R3K1NR w KQ -", {"e1c1"}},    // g1 occupied
        {"4k3/8/8/8/8/8/8/RN2K2R w KQ -", {"e1g1"}},    // b1 occupied
        {"4k3/8/8/8/8/8/8/R3K2R w - -", {}},
        {"4k3/8/8/8/8/8/8/R3K2R w KQ -", {"e1g1", "e1c1"}},
        {"4k3/8/8/8/8/8/8/Rn2K2R w KQ -", {"e1g1"}},    // an enemy piece blocks too
        {"1r2k3/8/8/8/8/8/8/R3K2R w KQ -", {"e1g1", "e1c1"}},  // b1 may be attacked
        {"4k3/8/8/8/4r3/8/8/R3K2R w KQ -", {}},          // no castling out of check
        {"4k3/8/8/8/8/8/8/4K3 w K -", {"e1g1"}},         // rights are trusted without a rook
    };
    for (const Case& c : cases) {
        const Position pos = fromFen(c.fen);
        MoveEntry list[2];
        const int n = generateCastling(pos, pos.sideToMove(), list);
        Texts got;
        for (int i = 0; i < n; ++i) got.push_back(moveText(entryMove(list[i])));
        EXPECT_EQ(got, c.castles) << c.fen;
    }
}

TEST(EnPassant, CapturersOfTheEnPassantSquare) {
    const Position pos = fromFen("4k3/8/8/2PpP3/8/8/8/4K3 w - d6");
    MoveEntry list[4];
    const int n = generateEnPassant(pos, list);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(entryMove(list[0]), encodeMove(C5, D6, EnPassant));
    EXPECT_EQ(entryMove(list[1]), encodeMove(E5, D6, EnPassant));
    EXPECT_EQ(generateEnPassant(fromFen("4k3/8/8/2PpP3/8/8/8/4K3 w - -"), list), 0);
}

TEST(DoubleSteps, BothSquaresAheadMustBeEmpty) {
    const Position pos = fromFen("4k3/pppp4/1n6/2N5/8/8/PPP5/4K3 b - -");
    MoveEntry list[8];
    const int n = generateDoubleSteps(pos, Black, list);
    Texts got;
    for (int i = 0; i < n; ++i) got.push_back(moveText(entryMove(list[i])));
    EXPECT_EQ(got, (Texts{"a7a5", "d7d5"}));
    EXPECT_EQ(generateDoubleSteps(pos, White, list), 3);
}

TEST(GenerateAll, PawnStepsCarryTheirHistoryScore) {
    Position pos = fromFen("");
    HistoryTable history{};
    history[White][Pawn][E4] = 32640;
    history[White][Pawn][D3] = 123;
    pos.historyTable = &history;
    MoveEntry list[MaxMoves];
    const int n = generateAll(pos, list);
    for (int i = 0; i < n; ++i) {
        const Move m = entryMove(list[i]);
        const int expected = m == encodeMove(E2, E4, DoubleStep) ? 32640 : m == encodeMove(D2, D3) ? 123 : 0;
        EXPECT_EQ(entryScore(list[i]), expected) << moveText(m);
    }
}

TEST(IsPlayable, AcceptsExactlyThePseudoLegalStoredMoves) {
    const Position pos = fromFen("r3k2r/1P6/8/3pP3/8/2n5/P7/R3K2R w KQkq d6");
    struct Case {
        Move move;
        bool playable;
    };
    const Case cases[] = {
        {NullMove, false},
        {encodeMove(E5, D6, EnPassant), false},        // legal, but never taken from storage
        {encodeMove(E1, G1, Castling), true},
        {encodeMove(E1, C1, Castling), false},          // the knight on c3 attacks d1
        {encodeMove(A2, A4, DoubleStep), true},
        {encodeMove(A2, A4), false},                     // a double step must say so
        {encodeMove(A2, A3), true},
        {encodeMove(A2, A3, DoubleStep), false},
        {encodeMove(A2, A3, PromoteQueen), false},       // not a promotion square
        {encodeMove(B7, B8, PromoteKnight), true},
        {encodeMove(B7, B8), false},                     // a move to the last rank must promote
        {encodeMove(B7, A8, PromoteQueen), true},
        {encodeMove(E5, E6), true},
        {encodeMove(E5, D6), false},                     // empty diagonal without en passant kind
        {encodeMove(A1, A8), false},                     // the a2 pawn blocks
        {encodeMove(H1, H8), true},
        {encodeMove(H1, H8, DoubleStep), false},
        {encodeMove(E1, E2), true},
        {encodeMove(E1, E3), false},
        {encodeMove(C3, D5), false},                     // not the mover's piece
        {encodeMove(A1, A2), false},                     // own piece on the target
    };
    for (const Case& c : cases) EXPECT_EQ(isPlayable(pos, c.move), c.playable) << moveText(c.move) << " kind " << kindOf(c.move);

    // Pawns left on their last rank by a hand-made FEN have no move at all.
    const Position stranded = fromFen("P3k3/8/8/8/8/8/8/p3K3 w - -");
    EXPECT_FALSE(isPlayable(stranded, encodeMove(A8, B8)));
    EXPECT_EQ(test::moveTexts(stranded).size(), 5u);
}

}  // namespace
}  // namespace varnok
