/*
 * Checks the slider attack lookups against walkedAttacks, a reference that steps along each ray
 * one square at a time and stops at the first occupied square, which it counts as attacked. It
 * does this first for every subset of every square's rook and bishop mask, then for random
 * whole-board occupancies. It then spot-checks the between-squares table and runs the two
 * king-attack tests over small positions where each side's check status is known. Nothing is
 * shared between the tests except the reference walker and the engine's own tables.
 */
#include <random>

#include <gtest/gtest.h>

#include "board/attacks.h"
#include "board_helpers.h"

namespace varnok {
namespace {

Bitboard walkedAttacks(int s, Bitboard occupied, bool rook) {
    // Diagonal steps come first and straight steps second, so indexing with the bool picks bishop
    // directions for false and rook directions for true.
    const int dirs[2][4][2] = {{{1, 1}, {1, -1}, {-1, 1}, {-1, -1}}, {{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
    Bitboard result = 0;
    for (const auto& d : dirs[rook]) {
        // The loop stops at the board edge; a step that leaves files or ranks 0 to 7 never reaches
        // squareBB.
        for (int f = fileOf(s) + d[0], r = rankOf(s) + d[1]; f >= 0 && f < 8 && r >= 0 && r < 8; f += d[0], r += d[1]) {
            result |= squareBB(r * 8 + f);
            // The blocker is added before the break, so a capture square is part of the attack set
            // whatever colour stands there.
            if (occupied & squareBB(r * 8 + f)) break;
        }
    }
    return result;
}

// Every occupancy of every mask: a sub-table that another one overwrote in
// the shared table shows up here.
TEST(SliderAttacks, EveryOccupancyOfEverySquareReadsItsTrueAttackSet) {
    for (int s = 0; s < SquareCount; ++s) {
        for (const bool rook : {false, true}) {
            const Bitboard mask = rook ? rookMagics[s].mask : bishopMagics[s].mask;
            Bitboard occ = 0;
            do {
                const Bitboard got = rook ? rookAttacks(s, occ) : bishopAttacks(s, occ);
                ASSERT_EQ(got, walkedAttacks(s, occ, rook)) << "square " << s << (rook ? " rook" : " bishop");
                // Carry-rippler step through every subset of the mask: for mask 0b1010 it gives 0,
                // 0b0010, 0b1000, 0b1010 and then 0 again, which ends the do-while after the full
                // mask.
                occ = (occ - mask) & mask;
            } while (occ);
        }
    }
}

TEST(SliderAttacks, PiecesOutsideTheMaskDoNotMatter) {
    std::mt19937_64 rng(7);
    for (int i = 0; i < 20000; ++i) {
        const int s = int(rng() % 64);
        // ANDing two draws leaves each bit set about one time in four, which puts pieces both on
        // and off the mask squares.
        const Bitboard occ = rng() & rng();
        ASSERT_EQ(rookAttacks(s, occ), walkedAttacks(s, occ, true));
        ASSERT_EQ(bishopAttacks(s, occ), walkedAttacks(s, occ, false));
        // The queen's set must be exactly the union of the rook and bishop walks from the same
        // square.
        ASSERT_EQ(queenAttacks(s, occ), walkedAttacks(s, occ, true) | walkedAttacks(s, occ, false));
    }
}

TEST(AttackTables, BetweenHoldsOnlyTheSquaresStrictlyBetween) {
    // The table is indexed from * 64 + to. Walking the bishop from A1 with only H8 occupied gives
    // B2 to H8, and removing H8 leaves B2 to G7.
    EXPECT_EQ(betweenBB[A1 * 64 + H8], walkedAttacks(A1, squareBB(H8), false) & ~squareBB(H8));
    EXPECT_EQ(betweenBB[E1 * 64 + E8], squareBB(E2) | squareBB(E3) | squareBB(E4) | squareBB(E5) | squareBB(E6) | squareBB(E7));
    EXPECT_EQ(betweenBB[B1 * 64 + C3], 0u);  // a knight's step shares no line
    EXPECT_EQ(betweenBB[D4 * 64 + E5], 0u);
}

TEST(CheckTests, FastAndFullTestsAgree) {
    struct Case {
        const char* fen;
        bool whiteInCheck;
        bool blackInCheck;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - -", false, false},
        {"4k3/8/8/8/8/8/3n4/4K3 w - -", false, false},
        {"4k3/8/8/8/8/5n2/8/4K3 w - -", true, false},
        {"4k3/8/8/8/1b6/8/8/4K3 w - -", true, false},
        {"4k3/8/8/8/1b6/2P5/8/4K3 w - -", false, false},
        {"4k3/8/8/8/8/8/8/r3K3 w - -", true, false},
        {"4k3/8/8/8/8/8/3p4/4K3 w - -", true, false},
        {"4k3/8/8/8/8/8/4p3/4K3 w - -", false, false},
        {"4k3/3P4/8/8/8/8/8/4K3 b - -", false, true},
        {"8/8/8/8/8/8/8/4K3 w - -", false, false},  // a side without a king is never in check
    };
    // Both the full test and the fast test must give the expected answer for each side, so a
    // mismatch shows which test and which colour failed.
    for (const Case& c : cases) {
        const Position pos = test::fromFen(c.fen);
        EXPECT_EQ(isKingAttacked(pos, White), c.whiteInCheck) << c.fen;
        EXPECT_EQ(isKingAttackedFast(pos, White), c.whiteInCheck) << c.fen;
        EXPECT_EQ(isKingAttacked(pos, Black), c.blackInCheck) << c.fen;
        EXPECT_EQ(isKingAttackedFast(pos, Black), c.blackInCheck) << c.fen;
    }
}

}  // namespace
}  // namespace varnok
