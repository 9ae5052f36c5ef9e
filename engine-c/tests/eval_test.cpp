// The static evaluation: its edge cases, its tables and its mirror symmetry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "board.h"
#include "eval_tables.h"
#include "evaluate.h"
#include "random_positions.h"

namespace tovek {
namespace {

int eval_of(const std::string& fen) {
    set_from_fen(fen);
    return static_eval();
}

// White's view of the same placement with White and with Black to move.
struct BothSides {
    int whiteToMove, blackToMove;
};
BothSides white_view(const std::string& placement) {
    return {eval_of(placement + " w - -"), -eval_of(placement + " b - -")};
}

Bitboard squares(std::initializer_list<const char*> names) {
    Bitboard b = 0;
    for (const char* n : names) b |= square_bb((8 - (n[1] - '0')) * 8 + (n[0] - 'a'));
    return b;
}

TEST(Eval, StartPositionIsTheTempoForEitherSide) {
    EXPECT_EQ(eval_of(StartFen), 3);
    EXPECT_EQ(eval_of("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -"), 3);
}

TEST(Eval, DrawishMaterialKeepsOnlyPositionalTerms) {
    // Two knights, or rook against bishop, without pawns: the material counts
    // for nothing. A lone rook, or two bishops against a knight, still wins.
    EXPECT_LT(std::abs(eval_of("4k3/8/8/8/8/8/8/1N2K1N1 w - -")), 60);
    EXPECT_LT(std::abs(eval_of("4k3/8/3b4/8/8/8/8/R3K3 w - -")), 60);
    EXPECT_GT(eval_of("4k3/8/8/8/8/8/8/R3K3 w - -"), 400);
    EXPECT_GT(eval_of("4k3/8/3n4/8/8/8/8/2B1KB2 w - -"), 200);
    // The same holds with colours exchanged.
    EXPECT_LT(std::abs(eval_of("1n2k1n1/8/8/8/8/8/8/4K3 w - -")), 60);
}

TEST(Eval, OppositeBishopsHalveTheScore) {
    // The black bishop on d6 (dark, like c1) or e6 (light): both squares have
    // the same piece-square value and mobility here, so only the halving
    // tells the two apart.
    const int same = eval_of("4k3/8/3b4/8/P6P/8/8/2B1K3 w - -");
    const int opposite = eval_of("4k3/8/4b3/8/P6P/8/8/2B1K3 w - -");
    EXPECT_GT(same, 100);
    EXPECT_LE(std::abs(2 * opposite - same), 4) << same << " " << opposite;
}

TEST(Eval, PawnSquareTables) {
    const Square a5 = 24, d2 = 51;
    EXPECT_EQ(PawnSquare[White][1][a5], squares({"a5", "b5", "c5", "d5", "a6", "b6", "c6", "d6",
                                                 "a7", "b7", "c7", "d7", "a8", "b8", "c8", "d8"}));
    EXPECT_EQ(PawnSquare[White][0][a5], PawnSquare[White][1][a5] |
                                            squares({"a4", "b4", "c4", "d4", "e4", "e5", "e6", "e7", "e8"}));
    // From d2 the pawn runs as if from d3: five files either side, ranks 3..8.
    EXPECT_EQ(PawnSquare[White][1][d2], ~Bitboard{0} >> 16);
    EXPECT_EQ(EscortZone[White][a5], squares({"a7", "b7"}));
    EXPECT_EQ(PawnSquare[Black][1][mirror_square(a5)], squares({"a4", "b4", "c4", "d4", "a3", "b3", "c3", "d3",
                                                                "a2", "b2", "c2", "d2", "a1", "b1", "c1", "d1"}));
}

TEST(Eval, UnstoppablePawnFollowsTheSquareRule) {
    // Pawn a5, Black's king e8: outside the square with White to move, inside
    // with Black to move unless White's king escorts from b7. The bonus is
    // 24000/32 = 750 centipawns; the tempo makes 6 of the difference.
    BothSides outside = white_view("4k3/8/8/P7/8/8/8/7K");
    EXPECT_NEAR(outside.whiteToMove - outside.blackToMove, 756, 2);
    BothSides escorted = white_view("4k3/1K6/8/P7/8/8/8/8");
    EXPECT_NEAR(escorted.whiteToMove - escorted.blackToMove, 6, 2);
    EXPECT_GT(escorted.blackToMove, 700);
    // Black keeps a knight: the rule does not apply.
    BothSides knight = white_view("4k3/8/8/P7/8/8/8/n6K");
    EXPECT_NEAR(knight.whiteToMove - knight.blackToMove, 6, 2);
}

TEST(Eval, ShelterValues) {
    struct Case {
        const char* fen;
        int kingSide;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/5PPP/6K1 w - -", 512},  // a full shelter is worth 512, not 0
        {"4k3/8/8/8/8/5P2/6PP/6K1 w - -", 256},
        {"4k3/8/8/8/8/6P1/5P1P/6K1 w - -", 512},
        {"4k3/8/8/8/8/8/8/6K1 w - -", 4096},
        {"4k3/8/8/8/7P/8/5P2/6K1 w - -", 2 * 1024 + 640},
        {"4k3/8/8/7P/8/8/5P2/6K1 w - -", 2 * 1024 + 800},
    };
    for (const Case& c : cases) {
        set_from_fen(c.fen);
        EXPECT_EQ(probe_pawn_table().shelter[White][0], c.kingSide) << c.fen;
    }
    set_from_fen("6k1/5ppp/8/8/8/8/8/6K1 w - -");
    EXPECT_EQ(probe_pawn_table().shelter[Black][0], 512);
    EXPECT_EQ(probe_pawn_table().shelter[White][0], 4096);
}

TEST(Eval, MaterialTableEntries) {
    auto entry = [](const std::string& fen) {
        set_from_fen(fen);
        return MaterialTable[board.st->material];
    };
    EXPECT_EQ(entry(StartFen).phase, 0);
    EXPECT_EQ(entry(StartFen).flags, WhiteKingSafety | BlackKingSafety);
    EXPECT_EQ(entry("4k3/8/8/8/8/8/8/4K3 w - -").phase, 24);
    EXPECT_EQ(entry("4k3/8/8/8/8/8/8/Q3K3 w - -").flags, 0);
    EXPECT_EQ(entry("4kb2/ppp5/8/8/8/8/PPPP4/2B1K3 w - -").flags, OppositeBishops);
    EXPECT_EQ(entry("4kb2/p7/8/8/8/8/PPPP4/2B1K3 w - -").flags, 0) << "pawn counts differ by 3";
}

// Within the material table's ranges (one queen, two rooks, bishops and
// knights a side); beyond them a signature names another configuration's
// entry, which need not mirror.
bool material_in_table_range() {
    for (Color c : {White, Black}) {
        if (popcount(board.pieces_of(c, Queen)) > 1) return false;
        for (PieceType t : {Rook, Bishop, Knight})
            if (popcount(board.pieces_of(c, t)) > 2) return false;
    }
    return true;
}

TEST(Eval, MirroredPositionsEvaluateAlike) {
    int compared = 0;
    testing::play_random_games(8, 80, [&] {
        if (board.st->ep || !material_in_table_range()) return;
        const int plain = static_eval();
        const std::string fen = write_fen();
        mirror_position();
        ASSERT_EQ(static_eval(), plain) << fen;
        mirror_position();
        ASSERT_EQ(write_fen(), fen);
        ++compared;
    });
    EXPECT_GT(compared, 3000);
}

}  // namespace
}  // namespace tovek
