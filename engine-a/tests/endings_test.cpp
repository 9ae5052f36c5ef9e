// The special-material table and the ending evaluators: what the material
// evaluation returns for each special configuration, in both colourings.
#include <cmath>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "board_helpers.h"
#include "eval/endings.h"
#include "eval/eval_caches.h"
#include "eval/eval_tables.h"
#include "eval/evaluate.h"
#include "eval/material.h"

namespace varnok {
namespace {

using test::fromFen;
using test::mirrorFen;

struct MaterialResult {
    int tenths;
    double scale;
};

// A listed score is cached as it stands and an evaluator's never is, so
// the cases may share small caches.
class Endings : public testing::Test {
protected:
    static void SetUpTestSuite() { allocateThreadCaches(1, 1); }
    static void TearDownTestSuite() { allocateThreadCaches(1, DefaultTableMemory); }
};

MaterialResult materialOf(const std::string& fen) {
    double scale = -1;
    const int score96 = materialEvaluate<SoftwareBits>(fromFen(fen), scale);
    EXPECT_EQ(score96 % 96, 0) << fen;
    return {score96 / 96, scale};
}

TEST_F(Endings, SpecialMaterialScoresAndScales) {
    struct Case {
        const char* fen;
        // From White's view, in tenths.
        int tenths;
        double scale;
    };
    const Case cases[] = {
        // Listed scores replace the material; the scale is 1.0 from 2000 up, else sqrt(|score| / 2000).
        {"4k3/8/8/8/8/8/8/R3K3 w - -", 7000, 1.0},
        {"4k3/8/8/8/8/8/8/1NN1K3 w - -", 25, std::sqrt(25 / 2000.0)},
        {"4kb2/8/8/8/8/8/8/2B1K3 w - -", 0, 0.0},
        {"2b1k3/8/8/8/8/8/8/2B1K3 b - -", 0, 0.0},
        {"4k3/8/8/8/8/8/8/4K3 w - -", 0, 0.0},
        {"3nk3/8/8/8/8/8/8/3QK3 w - -", 5000, 1.0},
        {"4k3/p7/8/8/8/8/8/1N2K3 w - -", -80, 0.2},
        {"4k3/p7/8/8/8/8/8/1NN1K3 w - -", 400, std::sqrt(0.2)},

        // Bishop and knight: the weak king in the bishop's corner, the king
        // two away, the knight three away (bishop h6 dark, corner a1).
        {"8/8/7B/8/3N4/8/2K5/k7 w - -", 5000 - 0 - 160 - 120, 0.0},
        // With a light bishop both of its corners are seven steps away.
        {"8/8/8/7B/3N4/8/2K5/k7 w - -", 5000 - 1400 - 160 - 120, 0.0},

        // King and pawn: the opposition decides.
        {"8/8/4k3/8/4K3/4P3/8/8 w - -", 30, 0.0},
        {"8/8/4k3/8/4K3/4P3/8/8 b - -", 6500 + 160 * 2, 0.0},
        // A rook pawn with the defending king in front is never won.
        {"k7/8/P7/8/8/8/8/7K w - -", 30, 0.0},

        // Knight and pawn: the rook pawn on its seventh with the king at
        // the corner, then the general rule.
        {"8/Pk6/8/3K4/2N5/8/8/8 w - -", 5 * (10 - 3), 0.0},
        {"8/P3k3/8/3K4/2N5/8/8/8 w - -", 4200 + 200 - 150 - 100 - 90, 0.0},

        // Bishop and pawn: a6 queens on light a8, the c1 bishop is dark.
        {"k7/8/P7/2K5/8/8/8/2B5 w - -", 10 * (0 - 3 - 2 + 12), 0.0},
        {"k7/8/P7/8/8/8/8/2B1K3 w - -", 10 * 5, 0.0},
        // The defending king reaches a8 in three moves: in time only with the move.
        {"8/3k4/P7/8/8/8/8/2B4K b - -", 10 * (3 - 7 - 2 + 12), 0.0},
        {"8/3k4/P7/8/8/8/8/2B4K w - -", 4400 + 60 - 140 - 200, 0.0},
        // The right bishop, and a defending king too far away.
        {"k7/8/P7/2K5/8/3B4/8/8 w - -", 4400 - 60 - 200, 0.0},
        {"4k3/8/P7/2K5/8/8/8/2B5 b - -", 4400 + 80 - 60 - 200, 0.0},

        // Rook and pawn against rook.
        {"r6k/8/8/8/4P3/8/8/R3K3 w - -", 500, 0.5},
        {"4k3/1R6/4P3/3K4/8/8/8/7r w - -", 50, 0.158},
        {"4k3/1R6/r7/4P3/3K4/8/8/8 w - -", 50, 0.158},
        {"4k3/1R6/8/4P3/3K4/8/8/7r w - -", 300, 0.387},
        {"4k3/1R6/r3P3/3K4/8/8/8/8 w - -", 300, 0.387},
    };
    for (const Case& c : cases) {
        const MaterialResult white = materialOf(c.fen);
        EXPECT_EQ(white.tenths, c.tenths) << c.fen;
        EXPECT_DOUBLE_EQ(white.scale, c.scale) << c.fen;
        const MaterialResult black = materialOf(mirrorFen(c.fen));
        EXPECT_EQ(black.tenths, -c.tenths) << mirrorFen(c.fen);
        EXPECT_DOUBLE_EQ(black.scale, c.scale) << mirrorFen(c.fen);
    }
}

TEST_F(Endings, AtScaleZeroTheEvaluationIsTheEndingScoreAlone) {
    EXPECT_EQ(evaluateWith<SoftwareBits>(fromFen("8/8/7B/8/3N4/8/2K5/k7 w - -")), 472);
    EXPECT_EQ(evaluateWith<SoftwareBits>(fromFen("8/8/7B/8/3N4/8/2K5/k7 b - -")), -472);
    EXPECT_EQ(evaluateWith<SoftwareBits>(fromFen("4kb2/8/8/8/8/8/8/2B1K3 w - -")), 0);
    EXPECT_EQ(evaluateWith<SoftwareBits>(fromFen("8/8/4k3/8/4K3/4P3/8/8 w - -")), 3);
    // Without kings (a hand-made position) no ending is judged.
    EXPECT_EQ(evaluateWith<SoftwareBits>(fromFen("8/8/8/8/8/8/4P3/8 w - -")), 0);
    EXPECT_EQ(evaluateWith<SoftwareBits>(fromFen("8/8/8/8/8/8/1N6/1B6 w - -")), 500);
}

TEST_F(Endings, AFullScaleEndingAddsThePositionalTerms) {
    // Rook against king: 700 centipawns plus every positional term unscaled
    // (the general rule would scale them by 0.4).
    const Position pos = fromFen("4k3/8/8/8/8/8/8/R3K3 w - -");
    const PositionalTerms terms = positionalTerms<SoftwareBits>(pos);
    const TaperedScore sum = terms.side[White] - terms.side[Black] + pos.pstScore + terms.pawns;
    const double positional = (double(pos.phase) * sum.open() + double(96 - pos.phase) * sum.end()) / 96;
    ASSERT_GT(std::abs(positional), 100);
    EXPECT_NEAR(evaluateWith<SoftwareBits>(pos), (7000 + positional + evalTables.tempo[pos.phase]) / 10, 1);
}

// A position holding a signature's pieces, the capital side in the colour
// named: bishops on dark (B) and light (C) squares as the letters say.
std::string signatureFen(const std::string& pieces, Color capitalSide) {
    const std::map<char, std::vector<int>> whiteSquares = {
        {'P', {A2}}, {'N', {B1, G1}}, {'B', {C1}}, {'C', {F1}}, {'R', {A1, H1}}, {'Q', {D1}}};
    const std::map<char, std::vector<int>> blackSquares = {
        {'P', {A7}}, {'N', {B8, G8}}, {'B', {F8}}, {'C', {C8}}, {'R', {A8, H8}}, {'Q', {D8}}};
    char board[64];
    std::fill(std::begin(board), std::end(board), '.');
    board[E1] = 'K';
    board[E8] = 'k';
    std::map<std::pair<char, bool>, int> used;
    for (char c : pieces) {
        const bool capital = std::isupper((unsigned char)c);
        const char letter = char(std::toupper((unsigned char)c));
        const bool white = capital == (capitalSide == White);
        const int square = (white ? whiteSquares : blackSquares).at(letter).at(used[{letter, white}]++);
        const char pieceLetter = letter == 'C' ? 'B' : letter;
        board[square] = white ? pieceLetter : char(std::tolower(pieceLetter));
    }
    std::string fen;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const char c = board[rank * 8 + file];
            if (c == '.') {
                ++empty;
                continue;
            }
            if (empty) fen += char('0' + empty);
            empty = 0;
            fen += c;
        }
        if (empty) fen += char('0' + empty);
        if (rank) fen += '/';
    }
    return fen + " w - -";
}

TEST_F(Endings, EverySignatureIsFoundInBothColourings) {
    for (const MaterialSignature& signature : materialSignatures())
        for (Color capitalSide : {White, Black}) {
            const std::string fen = signatureFen(signature.pieces, capitalSide);
            const Key key = fromFen(fen).materialKey;
            const MaterialSpecialEntry& entry = materialSpecialSlot(key);
            ASSERT_TRUE(keyMatches(entry.keyLow, entry.keyHigh, key)) << fen;
            EXPECT_EQ(entry.score, capitalSide == White ? signature.score : -signature.score) << fen;
            EXPECT_EQ(entry.evaluator, signature.evaluator) << fen;
        }
}

TEST_F(Endings, TheCompactLayoutHoldsEverySignatureWithoutAClash) {
    std::vector<MaterialSpecialEntry> slots(std::size_t(1) << CompactMaterialSpecialLayout.indexBits);
    fillMaterialSpecialTable(slots, CompactMaterialSpecialLayout.clash);
    for (const MaterialSignature& signature : materialSignatures())
        for (Color capitalSide : {White, Black}) {
            const Key key = fromFen(signatureFen(signature.pieces, capitalSide)).materialKey;
            const MaterialSpecialEntry& entry = slots[key & (slots.size() - 1)];
            EXPECT_TRUE(keyMatches(entry.keyLow, entry.keyHigh, key)) << signature.pieces;
        }
}

TEST(EndingsDeathTest, AClashEndsTheProgramWhereTheLayoutSaysSo) {
    std::vector<MaterialSpecialEntry> slots(4);
    EXPECT_EXIT(fillMaterialSpecialTable(slots, SlotClash::EndsProgram), testing::ExitedWithCode(1),
                "^Hash conflict in ending tables\n$");
    // The full layout lets the later signature take the slot.
    fillMaterialSpecialTable(slots, SlotClash::LaterReplaces);
    const Key lastKey = signatureKey(materialSignatures().back().pieces, Black);
    const MaterialSpecialEntry& last = slots[lastKey & 3];
    EXPECT_TRUE(keyMatches(last.keyLow, last.keyHigh, lastKey));
}

}  // namespace
}  // namespace varnok
