// The five generators and move_is_valid, checked against generate_all on
// positions from random play; and the incremental state against its
// from-scratch values after every make and take-back.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "board.h"
#include "movegen.h"
#include "notation.h"
#include "perft.h"
#include "rules.h"
#include "random_positions.h"

namespace tovek {
namespace {

using MoveSet = std::set<MoveCode>;

// Shared by the crowded-board count (239 moves) and the double-check test (only h1g1 legal), so a
// change to this position must update both expectations.
constexpr auto DoubleCheckAmongQueens = "bQQQQQQr/Q5Q1/Q5Q1/Q5Q1/Q5Q1/QQ4Q1/5Q2/k1QQQQ1K w - -";

// An ordered set makes comparisons independent of generation order; duplicates collapse, so
// callers that care compare the set size with the list count.
MoveSet to_set(const MoveList& list) {
    MoveSet s;
    for (const MoveEntry& e : list) s.insert(e.move);
    return s;
}

// make_move's refusal is the legality verdict; an accepted move is taken back at once, leaving the
// board as it was.
bool legal(MoveCode m) {
    if (!make_move(m)) return false;
    unmake_move(m);
    return true;
}

// After make, in_check belongs to the side now to move, the opponent, so this tells whether m
// checks; a refused move counts as no check.
bool gives_check(MoveCode m) {
    if (!make_move(m)) return false;
    const bool check = board.st->in_check;
    unmake_move(m);
    return check;
}

// generate_all lists moves that make_move can refuse, so generator outputs are compared only on
// the moves make accepts.
MoveSet legal_subset(const MoveSet& moves) {
    MoveSet s;
    for (MoveCode m : moves)
        if (legal(m)) s.insert(m);
    return s;
}

// promotion_of gives 0 for a non-promotion, so only a promotion to something other than a queen
// yields true.
bool under_promotion(MoveCode m) {
    const int p = promotion_of(m);
    return p && type_of(p) != Queen;
}

TEST(MoveGeneration, GeneratorsAgreeWithGenerateAll) {
    MoveSet previous;
    int positions = 0, checks = 0;
    // Eight games from each of the six starts, up to 80 plies each: at most 6 × 8 × 81 = 3888
    // visits, counting the one at each game's end.
    testing::play_random_games(8, 80, [&] {
        ++positions;
        MoveList all;
        generate_all(all);
        const MoveSet allSet = to_set(all);
        ASSERT_EQ(allSet.size(), std::size_t(all.count)) << "duplicates in " << write_fen();

        MoveSet expectCaptures, expectQuiets, expectQuietChecks;
        for (MoveCode m : allSet) {
            ASSERT_TRUE(move_is_valid(m)) << std::hex << m << " " << write_fen();
            // Captures and queen promotions belong to the capture generator, and non-capturing
            // non-promotions to the quiet one; underpromotions are expected from neither.
            if (is_capture(m) || promotion_of(m)) {
                if (!under_promotion(m)) expectCaptures.insert(m);
            } else {
                expectQuiets.insert(m);
                // Castling is left out of the quiet-check expectation, so generate_quiet_checks
                // need not find a castle that gives check.
                if (!(kind_of(m) & Castling) && gives_check(m)) expectQuietChecks.insert(m);
            }
        }
        // Moves listed one position earlier but not here test move_is_valid on codes the generator
        // does not give now; each must be refused.
        for (MoveCode m : previous) {
            if (!allSet.count(m)) {
                ASSERT_FALSE(move_is_valid(m)) << std::hex << m << " " << write_fen();
            }
        }
        previous = allSet;

        MoveList captures, quiets, quietChecks;
        // Targeting the opponent's whole colour set asks for every capture.
        generate_captures(captures, board.colours[~board.side]);
        generate_quiets(quiets);
        EXPECT_EQ(to_set(captures), expectCaptures) << write_fen();
        EXPECT_EQ(to_set(quiets), expectQuiets) << write_fen();

        if (board.st->in_check) {
            ++checks;
            MoveList evasions;
            generate_evasions(evasions);
            MoveSet legalAll = legal_subset(allSet);
            // With underpromotions removed from the expectation, the legal evasions must equal all
            // legal moves except underpromotions.
            std::erase_if(legalAll, under_promotion);
            EXPECT_EQ(legal_subset(to_set(evasions)), legalAll) << write_fen();
        } else {
            generate_quiet_checks(quietChecks);
            // The set size equals the list count only if no quiet check is listed twice.
            EXPECT_EQ(to_set(quietChecks).size(), std::size_t(quietChecks.count)) << write_fen();
            EXPECT_EQ(legal_subset(to_set(quietChecks)), legal_subset(expectQuietChecks)) << write_fen();
        }
    });
    // Most games must run near their full length, and enough positions in check must occur for the
    // evasion branch to be tested.
    EXPECT_GT(positions, 3000);
    EXPECT_GT(checks, 50);
}

TEST(MoveGeneration, IncrementalStateMatchesFromScratch) {
    auto check = [] {
        const StateRecord& st = *board.st;
        // Each incrementally kept field must equal its recomputation from the bare board.
        ASSERT_EQ(st.key, scratch_key()) << write_fen();
        ASSERT_EQ(st.pawn_key, scratch_pawn_key()) << write_fen();
        ASSERT_EQ(st.psq_mg, scratch_psq().mg) << write_fen();
        ASSERT_EQ(st.psq_eg, scratch_psq().eg) << write_fen();
        ASSERT_EQ(st.material, scratch_material()) << write_fen();
        ASSERT_EQ(st.in_check, square_attacked(board.king_square(board.side), ~board.side));
        for (Color c : {White, Black})
            ASSERT_EQ(board.king_square(c), lsb(board.pieces_of(c, King))) << write_fen();
        Bitboard white = 0, black = 0;
        // Every occupied mailbox square must be set in its piece bitboard, and the colour sets
        // must be exactly the union the mailbox gives.
        for (Square s = 0; s < 64; ++s) {
            const Piece p = board.mailbox[s];
            if (p == Empty) continue;
            ASSERT_TRUE(board.pieces[p] & square_bb(s));
            (color_of(p) == White ? white : black) |= square_bb(s);
        }
        ASSERT_EQ(board.colours[White], white);
        ASSERT_EQ(board.colours[Black], black);
        ASSERT_EQ(board.pieces[0], 0u);
    };
    // Passing check as both callbacks tests the state before each move, after each make and after
    // each take-back.
    testing::play_random_games(8, 80, check, check);
}

// Make judges legality and check from the lines through the squares a move
// touches; every move it accepts must leave the own king safe and set the
// check flag as a full attack test does.
TEST(MoveGeneration, MakeAcceptsOnlySafeMovesAndFlagsEveryCheck) {
    int accepted = 0, checks = 0;
    testing::play_random_games(8, 80, [&] {
        MoveList list;
        generate_all(list);
        for (const MoveEntry& e : list) {
            if (!make_move(e.move)) continue;
            ++accepted;
            // Make flips the side, so the mover is now the side not to move.
            const Color mover = ~board.side;
            ASSERT_FALSE(square_attacked(board.king_square(mover), board.side)) << write_fen();
            ASSERT_EQ(board.st->in_check, square_attacked(board.king_square(board.side), mover))
                << write_fen();
            checks += board.st->in_check;
            unmake_move(e.move);
        }
    });
    // With at most 3888 positions, these floors demand many accepted moves per position and a
    // steady share of checking moves.
    EXPECT_GT(accepted, 50000);
    EXPECT_GT(checks, 1000);
}

TEST(MoveGeneration, NullMoveFlipsSideAndKeyOnly) {
    // The f6 en-passant square is set, so the null move must clear it and the key must drop that
    // part, as the scratch key confirms.
    set_from_fen("rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6");
    const StateRecord before = *board.st;
    make_null_move();
    EXPECT_EQ(board.side, Black);
    EXPECT_EQ(board.st->ep, 0);
    EXPECT_EQ(board.st->key, scratch_key());
    EXPECT_FALSE(board.st->reversible);
    unmake_null_move();
    EXPECT_EQ(board.side, White);
    // Take-back must restore the key exactly.
    EXPECT_EQ(board.st->key, before.key);
}

// Far more queens than a game allows, as a hand-typed FEN may give: every
// move is listed (counts by walking the rays, outside this code), and the
// king's moves, generated last, are not lost.
TEST(MoveGeneration, CrowdedBoardsListEveryMove) {
    struct Case {
        const char* fen;
        int moves;
    };
    const Case cases[] = {
        {"kQQQQQQQ/Q6Q/Q1Q4Q/Q6Q/Q6Q/Q6Q/Q6Q/QQQQQQQK w - -", 279},
        {"QQQQQQQQ/8/QQQQQQQQ/8/QQQQQQQQ/k7/8/QQQQQQQK w - -", 169},
        {DoubleCheckAmongQueens, 239},
    };
    for (const Case& c : cases) {
        set_from_fen(c.fen);
        MoveList all, quiets, captures;
        generate_all(all);
        EXPECT_EQ(all.count, c.moves) << c.fen;
        generate_quiets(quiets);
        generate_captures(captures, board.colours[~board.side]);
        // No pawns stand in these positions, so no underpromotion falls out of the split and
        // quiets plus captures must give every move.
        EXPECT_EQ(quiets.count + captures.count, c.moves) << c.fen;
    }
    // The move list must have room for the largest case.
    static_assert(MaxMoves >= 279);
}

// Double check by the rook and the bishop: only Kg1 is legal, after 236
// queen moves that all leave the king in check.
TEST(MoveGeneration, CrowdedDoubleCheckIsNoMate) {
    set_from_fen(DoubleCheckAmongQueens);
    ASSERT_TRUE(board.st->in_check);
    MoveList evasions;
    generate_evasions(evasions);
    // Evasions are compared by their legal subset, so queen moves may be listed as long as only
    // Kg1 survives make; 63 is h1 and 62 is g1, as the parse checks below confirm.
    EXPECT_EQ(legal_subset(to_set(evasions)), MoveSet{make_move_code(63, 62)});
    // perft(1) of 1 confirms a single legal move, and is_checkmate must not mistake the crowd for
    // mate.
    EXPECT_EQ(perft(1), 1u);
    EXPECT_FALSE(is_checkmate());
    EXPECT_EQ(parse_move("h1g1"), make_move_code(63, 62));
    EXPECT_EQ(parse_move("Kg1"), make_move_code(63, 62));
}

}  // namespace
}  // namespace tovek
