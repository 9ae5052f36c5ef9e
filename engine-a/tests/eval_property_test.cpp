// Properties that must hold on every position: checked along random games.
#include <random>

#include <gtest/gtest.h>

#include "board/attacks.h"
#include "board/makemove.h"
#include "board_helpers.h"
#include "eval/eval_caches.h"
#include "eval/evaluate.h"

namespace varnok {
namespace {

using test::fromFen;
using test::mirrorFen;

constexpr int Games = 60;
constexpr int PliesPerGame = 160;

// The legal moves of a position.
std::vector<Move> legalMoves(const Position& pos) {
    MoveEntry list[MaxMoves];
    const int n = generateAll(pos, list);
    std::vector<Move> legal;
    for (int i = 0; i < n; ++i) {
        Position child;
        makeMove(pos, child, entryMove(list[i]));
        if (!isKingAttackedFast(child, pos.sideToMove())) legal.push_back(entryMove(list[i]));
    }
    return legal;
}

// Mostly captures when there are any, so that the games reach endings with
// few pieces and passed pawns as well as crowded middle games.
Move pickMove(const Position& pos, const std::vector<Move>& moves, std::mt19937_64& rng) {
    std::vector<Move> captures;
    for (Move m : moves)
        if (pos.board[toSquare(m)] != NoPiece) captures.push_back(m);
    if (!captures.empty() && rng() % 4 != 0) return captures[rng() % captures.size()];
    return moves[rng() % moves.size()];
}

Position onSecondThread(Position pos) {
    pos.threadCaches = threadCachesOf(1);
    return pos;
}

TEST(EvaluationProperties, HoldAlongRandomGames) {
    allocateThreadCaches(2, DefaultTableMemory);
    std::mt19937_64 rng(20240611);
    const char* starts[] = {"", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
                            "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -",
                            // Trades from here reach the endings that are scored by rule.
                            "r3k3/3p4/8/2n5/8/2B2N2/4P3/R3K3 w Q -"};
    int checked = 0;
    for (int game = 0; game < Games; ++game) {
        std::vector<Position> line(PliesPerGame + 1);
        line[0] = fromFen(starts[game % std::size(starts)]);
        for (int ply = 0; ply < PliesPerGame; ++ply) {
            const Position& pos = line[ply];
            SCOPED_TRACE(writeFen(pos));
            ASSERT_EQ(pos.key, computeKey(pos));
            ASSERT_EQ(pos.pawnKingKey, computePawnKingKey(pos));
            ASSERT_EQ(pos.materialKey, computeMaterialKey(pos));
            ASSERT_EQ(pos.pstScore, computePstScore(pos));
            ASSERT_EQ(pos.phase, computePhase(pos));

            const int software = evaluateWith<SoftwareBits>(pos);
            const Position mirrored = fromFen(mirrorFen(writeFen(pos)));
            ASSERT_EQ(evaluateWith<SoftwareBits>(mirrored), software) << mirrorFen(writeFen(pos));
            // Exact symmetry of the terms themselves, before any rounding.
            const PositionalTerms terms = positionalTerms<SoftwareBits>(pos);
            const PositionalTerms mirroredTerms = positionalTerms<SoftwareBits>(mirrored);
            ASSERT_EQ(terms.side[White], mirroredTerms.side[Black]);
            ASSERT_EQ(terms.side[Black], mirroredTerms.side[White]);
            ASSERT_EQ(terms.pawns, -mirroredTerms.pawns);
            if (__builtin_cpu_supports("popcnt")) {
                // On the second thread's caches, which only this build fills.
                ASSERT_EQ(evaluateWith<HardwareBits>(onSecondThread(pos)), software);
            }
            ++checked;

            const std::vector<Move> moves = legalMoves(pos);
            if (moves.empty()) break;
            makeMove(pos, line[ply + 1], pickMove(pos, moves, rng));
            line[ply + 1].inCheck = isKingAttacked(line[ply + 1], line[ply + 1].sideToMove());
        }
    }
    EXPECT_GT(checked, 3000);
    allocateThreadCaches(1, DefaultTableMemory);
}

}  // namespace
}  // namespace varnok
