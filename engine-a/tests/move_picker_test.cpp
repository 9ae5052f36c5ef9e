#include <algorithm>
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "board/attacks.h"
#include "board/exchange.h"
#include "board/makemove.h"
#include "board/move_picker.h"
#include "board_helpers.h"
#include "search/threats.h"

namespace varnok {
namespace {

using test::findMove;
using test::fromFen;

// Positions with every move kind: castling, en passant, promotions, pins,
// discovered checks, and side to move in check.
const char* const WalkRoots[] = {
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -",
    "4k3/1P4p1/8/2Pp4/8/8/6p1/4K2R w K d6",
    "3r2k1/1b3ppp/8/3B4/8/8/1Q3PPP/4R1K1 w - -",
    "rnb1kbnr/pppp1ppp/8/4p3/5PPq/8/PPPPP2P/RNBQKBNR w KQkq -",
};

// Calls `visit` on every position up to `depth` plies from the roots.
void walk(const Position& pos, int depth, const std::function<void(const Position&)>& visit) {
    visit(pos);
    if (depth == 0) return;
    MoveEntry list[MaxMoves];
    const int n = generateAll(pos, list);
    for (int i = 0; i < n; ++i) {
        Position child;
        makeMove(pos, child, entryMove(list[i]));
        if (isKingAttacked(child, pos.sideToMove())) continue;
        child.inCheck = isKingAttacked(child, child.sideToMove());
        walk(child, depth - 1, visit);
    }
}

void walkAll(int depth, const std::function<void(const Position&)>& visit) {
    for (const char* fen : WalkRoots) walk(fromFen(fen), depth, visit);
}

std::vector<Move> picked(const Position& pos, PickerKind kind, Move hash = NullMove, Move k1 = NullMove,
                         Move k2 = NullMove) {
    MovePicker picker;
    openPicker(pos, picker, kind, hash, k1, k2);
    std::vector<Move> moves;
    for (Move m; (m = nextMove(picker)) != NullMove;) moves.push_back(m);
    return moves;
}

std::vector<Move> generated(const Position& pos) {
    MoveEntry list[MaxMoves];
    const int n = generateAll(pos, list);
    std::vector<Move> moves;
    for (int i = 0; i < n; ++i) moves.push_back(entryMove(list[i]));
    return moves;
}

bool legal(const Position& pos, Move m) {
    Position child;
    makeMove(pos, child, m);
    return !isKingAttacked(child, pos.sideToMove());
}

bool checks(const Position& pos, Move m) {
    Position child;
    makeMove(pos, child, m);
    return isKingAttacked(child, child.sideToMove());
}

std::multiset<Move> legalOnly(const Position& pos, const std::vector<Move>& moves) {
    std::multiset<Move> kept;
    for (Move m : moves)
        if (legal(pos, m)) kept.insert(m);
    return kept;
}

bool tactical(const Position& pos, Move m) {
    return isPromotion(m) || kindOf(m) == EnPassant || (pos.board[toSquare(m)] && kindOf(m) != Castling);
}

TEST(MovePicker, NormalAndEvasionPickersYieldEveryLegalMoveOnce) {
    int positions = 0;
    walkAll(2, [&](const Position& pos) {
        ++positions;
        const std::vector<Move> all = generated(pos);
        // A stale hash move and killers (taken from the list, or made up) must
        // neither be lost nor repeated.
        const Move hash = all.empty() ? NullMove : all[all.size() / 2];
        const Move killer = all.empty() ? NullMove : all.back();
        const Move bogus = encodeMove(A1, H8);
        const PickerKind kind = pos.inCheck ? PickEvasions : PickNormal;
        const std::vector<Move> moves = picked(pos, kind, hash, killer, bogus);
        const std::set<Move> distinct(moves.begin(), moves.end());
        ASSERT_EQ(distinct.size(), moves.size()) << writeFen(pos);
        for (Move m : moves) ASSERT_TRUE(std::count(all.begin(), all.end(), m) || m == hash) << writeFen(pos);
        if (kind == PickNormal) {
            ASSERT_EQ(std::multiset<Move>(moves.begin(), moves.end()), std::multiset<Move>(all.begin(), all.end()))
                << writeFen(pos);
        }
        EXPECT_EQ(legalOnly(pos, moves), legalOnly(pos, all)) << writeFen(pos);
    });
    EXPECT_GT(positions, 3000);
}

TEST(MovePicker, TacticalPickersYieldCapturesPromotionsAndQuietChecks) {
    walkAll(2, [&](const Position& pos) {
        if (pos.inCheck) return;
        std::multiset<Move> expected;
        for (Move m : generated(pos))
            if (tactical(pos, m) || (kindOf(m) != Castling && checks(pos, m))) expected.insert(m);
        const std::vector<Move> deep = picked(pos, PickFutilityDeep);
        ASSERT_EQ(std::multiset<Move>(deep.begin(), deep.end()), expected) << writeFen(pos);

        // Without the deferred stage the losing ones are left out.
        for (PickerKind kind : {PickTacticalChecks, PickCaptures}) {
            for (Move m : picked(pos, kind)) {
                EXPECT_TRUE(expected.count(m)) << writeFen(pos);
                EXPECT_FALSE(kindOf(m) <= DoubleStep && seeLoses(pos, m)) << writeFen(pos) << " " << moveText(m);
                if (kind == PickCaptures) {
                    EXPECT_TRUE(tactical(pos, m)) << writeFen(pos) << " " << moveText(m);
                }
            }
        }
    });
}

TEST(MovePicker, HashMoveComesFirstAndOnlyOnce) {
    const Position pos = fromFen("4k3/8/8/3p4/8/2N5/8/4K3 w - -");
    const Move capture = findMove(pos, "c3d5");
    const std::vector<Move> moves = picked(pos, PickNormal, capture);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.front(), capture);
    EXPECT_EQ(std::count(moves.begin(), moves.end(), capture), 1);
}

TEST(MovePicker, LosingCaptureComesAfterEveryQuietMove) {
    // Queen takes a pawn that a pawn defends.
    const Position pos = fromFen("4k3/8/4p3/3p4/8/8/3Q4/4K3 w - -");
    const std::vector<Move> moves = picked(pos, PickNormal);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back(), findMove(pos, "d2d5"));
    EXPECT_TRUE(picked(pos, PickCaptures).empty());
}

TEST(MovePicker, EnPassantIsNeverAStoredMoveNorDeferred) {
    // The capturing pawn is lost to the pawn on e6, yet en passant is not deferred.
    const Position pos = fromFen("4k3/8/4p3/3pP3/8/8/8/4K3 w - d6");
    const Move ep = findMove(pos, "e5d6");
    const std::vector<Move> moves = picked(pos, PickCaptures, ep, ep);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0], ep);
}

TEST(MovePicker, CapturesAreOrderedByVictimThenAttacker) {
    const Position pos = fromFen("1n2k3/P7/2q2r2/1P6/3B4/8/8/4K3 w - -");
    std::vector<std::string> texts;
    for (Move m : picked(pos, PickCaptures)) texts.push_back(moveText(m));
    // Pawn takes queen (158), the capture-promotions (64 x knight - 2 = 126)
    // in generation order, bishop takes rook (122), the quiet promotions (32).
    const std::vector<std::string> expected = {"b5c6", "a7b8q", "a7b8n", "a7b8r", "a7b8b", "d4f6", "a7a8q", "a7a8n",
                                               "a7a8r", "a7a8b"};
    EXPECT_EQ(texts, expected);
}

TEST(GivesCheck, AgreesWithMakingTheMove) {
    const auto agree = [&](const Position& pos) {
        CheckTest checkTest(pos);
        for (Move m : generated(pos)) {
            ASSERT_EQ(givesCheck(pos, m), checks(pos, m)) << writeFen(pos) << " " << moveText(m);
            ASSERT_EQ(checkTest(m), checks(pos, m)) << writeFen(pos) << " " << moveText(m);
        }
    };
    walkAll(2, agree);
    // Hand-made positions whose side not to move already stands in check,
    // once by the piece that moves and once by a line that a move closes.
    walk(fromFen("4k3/8/8/4R3/8/8/8/6K1 w - -"), 1, agree);
    walk(fromFen("7k/8/8/8/8/3N4/8/B5K1 w - -"), 1, agree);
}

TEST(Threats, LastMoveThreatAndThreatLevel) {
    struct Case {
        const char* fen;
        const char* move;
        int created;
        int level;
    };
    const Case cases[] = {
        // A pawn forking two pieces.
        {"4k3/8/8/2n1b3/8/3P4/8/4K3 w - -", "d3d4", 2, 7},
        // A knight hitting a rook.
        {"4k3/r7/8/8/8/2N5/8/4K3 w - -", "c3b5", 2, 10},
        // A bishop attacking an undefended knight: a winning exchange.
        {"4k3/8/6n1/8/8/8/8/2B1K3 w - -", "c1e3", 0, 0},
        {"4k3/8/6n1/8/8/8/8/3BK3 w - -", "d1c2", 1, 6},
        // Nothing attacked.
        {"4k3/8/8/8/8/8/8/2B1K3 w - -", "c1d2", 0, 0},
    };
    for (const Case& c : cases) {
        const Position pos = fromFen(c.fen);
        Position child;
        makeMove(pos, child, findMove(pos, c.move));
        EXPECT_EQ(createsThreat(child), c.created) << c.fen << " " << c.move;
        EXPECT_EQ(threatLevel(child), c.level) << c.fen << " " << c.move;
    }
    // A pawn on its seventh rank is the largest threat short of a queen.
    EXPECT_EQ(threatLevel(fromFen("4k3/8/8/8/8/8/p7/4K3 w - -")), 15);
}

TEST(Threats, CountsLegalRepliesUpToThree) {
    EXPECT_EQ(countLegalReplies(fromFen("k7/8/1Q6/8/8/8/8/4K3 b - -")), 0);
    EXPECT_EQ(countLegalReplies(fromFen("k7/8/8/8/8/8/R7/1R2K3 b - -")), 0);
    EXPECT_EQ(countLegalReplies(fromFen("k7/8/8/8/8/8/8/1R2K3 b - -")), 1);
    EXPECT_EQ(countLegalReplies(fromFen("k7/8/8/8/8/8/8/4K3 b - -")), 3);
    EXPECT_EQ(countLegalReplies(fromFen(std::string(StartFen))), 3);
}

}  // namespace
}  // namespace varnok
