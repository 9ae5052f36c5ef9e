#include <gtest/gtest.h>

#include "board/exchange.h"
#include "board_helpers.h"

namespace varnok {
namespace {

using test::findMove;
using test::fromFen;

struct ExchangeCase {
    const char* fen;
    const char* move;
    bool loses;
    int gains;
};

TEST(Exchange, JudgesCapturesAndMoves) {
    const ExchangeCase cases[] = {
        // Pawn takes a defended queen: the victim outweighs the pawn at once.
        {"4k3/8/3r4/3q4/4P3/8/8/4K3 w - -", "e4d5", false, 8},
        // Queen takes a pawn defended by a pawn: -8 after the recapture.
        {"4k3/8/4p3/3p4/8/8/3Q4/4K3 w - -", "d2d5", true, -8},
        // Rook takes a knight defended by a bishop, a second rook behind:
        // the bishop recaptures, the rook seen through the origin takes back.
        {"4k3/8/8/3n4/8/1b6/3R4/3RK3 w - -", "d2d5", false, 1},
        // A bishop defended knight taken by a rook with no support: -2.
        {"4k3/8/8/3n4/8/1b6/3R4/4K3 w - -", "d2d5", true, -2},
        // An undefended piece is won outright.
        {"4k3/8/8/3n4/8/8/3R4/4K3 w - -", "d2d5", false, 3},
        // A king capturing on a square the other king touches.
        {"8/8/8/3k4/4p3/4K3/8/8 w - -", "e3e4", true, -99},
        // A quiet move onto a square a pawn attacks loses the piece.
        {"4k3/8/4p3/8/8/2N5/8/4K3 w - -", "c3d5", true, -3},
        // Double step and queen promotion are judged like ordinary moves.
        {"4k3/8/8/3p4/8/8/4P3/4K3 w - -", "e2e4", true, -1},
        {"2r1k3/1P6/8/8/8/8/8/4K3 w - -", "b7b8q", true, -1},
    };
    for (const ExchangeCase& c : cases) {
        const Position pos = fromFen(c.fen);
        const Move m = findMove(pos, c.move);
        EXPECT_EQ(seeLoses(pos, m), c.loses) << c.fen << " " << c.move;
        EXPECT_EQ(seeGains(pos, m), c.gains) << c.fen << " " << c.move;
    }
}

TEST(Exchange, EnPassantCastlingAndUnderPromotionsNeverLose) {
    const Position ep = fromFen("4k3/8/8/3pP3/8/8/8/4K3 w - d6");
    const Move capture = findMove(ep, "e5d6");
    EXPECT_FALSE(seeLoses(ep, capture));
    EXPECT_EQ(seeGains(ep, capture), 1);

    const Position castle = fromFen("4k3/8/8/8/8/8/6r1/4K2R w K -");
    EXPECT_FALSE(seeLoses(castle, encodeMove(E1, G1, Castling)));
    EXPECT_EQ(seeGains(castle, encodeMove(E1, G1, Castling)), 0);

    const Position promotion = fromFen("1r2k3/P7/8/8/8/8/8/4K3 w - -");
    EXPECT_FALSE(seeLoses(promotion, findMove(promotion, "a7a8r")));
    EXPECT_FALSE(seeLoses(promotion, findMove(promotion, "a7a8b")));
    EXPECT_TRUE(seeLoses(promotion, findMove(promotion, "a7a8q")));
}

TEST(Exchange, LeastAttackerTakesTheCheapestKindThenTheLowestSquare) {
    const Position pos = fromFen("4k3/8/8/3p4/1N3N2/1B6/8/3QK3 w - -");
    // Knights on b4 and f4 both attack d5; the bishop and queen count later.
    EXPECT_EQ(leastAttacker(pos, White, D5, pos.occupied, false), B4);
    const Bitboard withoutKnights = pos.occupied & ~squareBB(B4) & ~squareBB(F4);
    EXPECT_EQ(leastAttacker(pos, White, D5, withoutKnights, false), B3);
    EXPECT_EQ(leastAttacker(pos, White, D5, withoutKnights & ~squareBB(B3), false), D1);
    // A barred king never joins.
    const Position kings = fromFen("8/8/8/3k4/4p3/4K3/8/8 w - -");
    EXPECT_EQ(leastAttacker(kings, White, E4, kings.occupied, true), NoAttacker);
    EXPECT_EQ(leastAttacker(kings, White, E4, kings.occupied, false), E3);
}

TEST(Exchange, OriginSafety) {
    struct Case {
        const char* fen;
        const char* move;
        bool safe;
    };
    const Case cases[] = {
        // Attacked only by the king and defended by nothing: the king takes it.
        {"8/8/8/3k4/3n4/8/8/4K3 b - -", "d4b3", true},
        {"8/8/8/4k3/3N4/8/8/4K3 w - -", "d4b3", false},
        // Defended: the king could never take it back alive.
        {"8/8/8/4k3/3N4/4P3/8/4K3 w - -", "d4b3", true},
        // A knight attacked by a pawn is lost where it stands.
        {"4k3/8/4p3/3N4/8/8/8/4K3 w - -", "d5b6", false},
        // Attacked by a rook, defended by a pawn: the rook will not take.
        {"3rk3/8/8/3N4/4P3/8/8/4K3 w - -", "d5b6", true},
    };
    for (const Case& c : cases) {
        const Position pos = fromFen(c.fen);
        EXPECT_EQ(originSafe(pos, findMove(pos, c.move)), c.safe) << c.fen << " " << c.move;
    }
}

}  // namespace
}  // namespace varnok
