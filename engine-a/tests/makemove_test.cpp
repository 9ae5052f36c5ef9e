/*
 * Tests makeMove, which fills a separate child Position from a parent and a move. Each child is
 * checked against values rebuilt from scratch: the three hash keys, the colour and piece
 * bitboards, and the board array. The child is also checked for castling rook moves and rights,
 * the en passant square, null moves and the halfmove clock. Further tests cover node counting
 * through threadRecords and stopFlags, and isDraw's repetition and fifty-move rules. The helper
 * after() chains moves by text, and every child keeps a previous link to the parent it was made
 * from.
 */
#include <gtest/gtest.h>

#include "board/attacks.h"
#include "board/keys.h"
#include "board/legality.h"
#include "board/makemove.h"
#include "board_helpers.h"

namespace varnok {
namespace {

using test::findMove;
using test::fromFen;

// findMove looks the move up by its text among the parent's moves. The returned copy's previous
// still refers to the parent that was passed in.
Position after(const Position& parent, const std::string& text) {
    Position child;
    makeMove(parent, child, findMove(parent, text));
    return child;
}

// Walks every pseudo-legal move to `depth` and checks each child against a
// from-scratch rebuild, and the no-make legality answer against make + test.
void checkTree(const Position& pos, int depth) {
    // The shield is built once per parent and then reused for the shield-taking legality overload
    // on every move.
    const KingShield shield = kingShield(pos);
    MoveEntry list[MaxMoves];
    const int n = generateAll(pos, list);
    for (int i = 0; i < n; ++i) {
        const Move m = entryMove(list[i]);
        Position child;
        makeMove(pos, child, m);
        // Each key is compared with a full recomputation; the message gives the parent FEN and the
        // move, so a failure can be replayed.
        ASSERT_EQ(child.key, computeKey(child)) << writeFen(pos) << " " << moveText(m);
        ASSERT_EQ(child.pawnKingKey, computePawnKingKey(child)) << writeFen(pos) << " " << moveText(m);
        ASSERT_EQ(child.materialKey, computeMaterialKey(child)) << writeFen(pos) << " " << moveText(m);
        // For each colour, the union of its six piece bitboards must equal that colour's bitboard.
        for (Color c : {White, Black}) {
            Bitboard all = 0;
            for (int pt = Pawn; pt <= King; ++pt) all |= child.pieces(c, PieceType(pt));
            ASSERT_EQ(child.byColour(c), all);
        }
        ASSERT_EQ(child.occupied, child.byColour(White) | child.byColour(Black));
        // Square by square, a piece in the board array means the square is occupied and set in
        // that piece's own bitboard.
        for (int s = 0; s < SquareCount; ++s) {
            const Piece pc = child.board[s];
            ASSERT_EQ(pc != NoPiece, bool(child.occupied & squareBB(s)));
            if (pc) {
                ASSERT_TRUE(child.pieces(colorOf(pc), typeOf(pc)) & squareBB(s));
            }
        }
        // Making the move and testing the mover's king is the reference answer; castling moves are
        // left out of the no-make comparison.
        const bool illegal = isKingAttackedFast(child, pos.sideToMove());
        if (kindOf(m) != Castling) {
            ASSERT_EQ(leavesKingAttacked(pos, m), illegal) << writeFen(pos) << " " << moveText(m);
            ASSERT_EQ(leavesKingAttacked(pos, shield, m), illegal) << writeFen(pos) << " " << moveText(m);
        }
        // Recursion continues only through legal children, so a depth of 3 checks moves three
        // plies deep.
        if (!illegal && depth > 1) checkTree(child, depth - 1);
    }
}

TEST(MakeMove, KeysAndBoardsMatchAFreshBuildAfterEveryMove) {
    // In the last FEN, e5d6 would clear both d5 and e5 from the fifth rank, opening the h5 rook's
    // line to the king on c5.
    for (const char* fen : {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
                            "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -",
                            "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -",
                            "4k3/8/8/2KpP2r/8/8/8/8 w - d6"}) {
        SCOPED_TRACE(fen);
        checkTree(fromFen(fen), 3);
    }
}

TEST(MakeMove, CastlingMovesTheRookAndBlocksTheRights) {
    const Position parent = fromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
    const Position child = after(parent, "e1g1");
    EXPECT_EQ(child.board[G1], makePiece(White, King));
    EXPECT_EQ(child.board[F1], makePiece(White, Rook));
    EXPECT_EQ(child.board[H1], NoPiece);
    EXPECT_EQ(child.board[E1], NoPiece);
    // After castling, the king's start and target squares and the rook's corner are all marked in
    // castleBlock.
    EXPECT_TRUE(child.castleBlock & squareBB(E1) && child.castleBlock & squareBB(G1) && child.castleBlock & squareBB(H1));
    EXPECT_EQ(writeFen(child), "r3k2r/8/8/8/8/8/8/R4RK1 b kq -");
    EXPECT_EQ(child.key, computeKey(child));
    // A rook move or a capture on a corner takes that side's right away.
    EXPECT_EQ(writeFen(after(parent, "a1a8")), "R3k2r/8/8/8/8/8/8/4K2R b Kk -");
}

TEST(MakeMove, CastlingWithoutARookMovesOnlyTheKing) {
    // With no rook on h1, only the king moves, nothing appears on f1, and the right is cleared.
    const Position child = after(fromFen("4k3/8/8/8/8/8/8/4K3 w K -"), "e1g1");
    EXPECT_EQ(writeFen(child), "4k3/8/8/8/8/8/8/6K1 b - -");
    EXPECT_EQ(child.key, computeKey(child));
}

TEST(MakeMove, CapturedTypeAndEnPassantSquare) {
    const Position ep = fromFen("4k3/8/8/3pP3/8/8/8/4K3 w - d6");
    const Position taken = after(ep, "e5d6");
    EXPECT_EQ(taken.capturedType, NoPieceType);  // en passant does not report its pawn
    EXPECT_EQ(taken.board[D5], NoPiece);
    EXPECT_EQ(taken.movedType, Pawn);
    EXPECT_EQ(after(fromFen("4k3/8/8/3n4/4P3/8/8/4K3 w - -"), "e4d5").capturedType, Knight);

    // A double step offers en passant only next to an enemy pawn.
    EXPECT_EQ(after(fromFen(""), "e2e4").epSquare, 0u);
    const Position offered = after(fromFen("4k3/8/8/8/3p4/8/4P3/4K3 w - -"), "e2e4");
    // The black pawn on d4 can capture on e3, so e3 becomes the en passant square and is hashed
    // into the key.
    EXPECT_EQ(offered.epSquare, squareBB(E3));
    EXPECT_EQ(offered.key, computeKey(offered));
}

TEST(MakeMove, NullMovePassesTheTurn) {
    const Position parent = fromFen("4k3/8/8/3pP3/8/8/8/4K3 w - d6");
    Position child;
    makeMove(parent, child, NullMove);
    // A null move flips the side-to-move keys and removes the old d6 en passant key.
    EXPECT_EQ(child.key, parent.key ^ sideToMoveKey(White) ^ sideToMoveKey(Black) ^ enPassantKey(D6));
    EXPECT_EQ(child.ply, parent.ply + 1);
    EXPECT_EQ(child.halfmoveClock, parent.halfmoveClock + 1);
    EXPECT_EQ(child.epSquare, 0u);
    EXPECT_EQ(child.previous, &parent);
    EXPECT_EQ(child.lastMove, NullMove);
}

TEST(MakeMove, ClockCountsPliesSinceCaptureOrPawnMove) {
    // Knight moves raise the clock, 1 and then 2; e4d5 captures the knight and e4e5 is a pawn
    // move, so both reset it to 0.
    Position a = after(fromFen("4k3/8/8/3n4/4P3/8/8/4K2N w - -"), "h1g3");
    EXPECT_EQ(a.halfmoveClock, 1);
    EXPECT_EQ(after(a, "d5e3").halfmoveClock, 2);
    // Every child starts with its static evaluation marked as not computed.
    EXPECT_EQ(after(a, "e8d7").staticEval, EvalNotComputed);
    EXPECT_EQ(after(after(a, "e8d7"), "e4d5").halfmoveClock, 0);
    EXPECT_EQ(after(after(a, "e8d7"), "e4e5").halfmoveClock, 0);
}

TEST(MakeMove, CountsNodesUnlessTheThreadIsStopped) {
    const Position parent = fromFen("");
    Position child;
    const auto before = threadRecords[0].nodeCount.load();
    makeMove(parent, child, findMove(parent, "e2e4"));
    EXPECT_EQ(threadRecords[0].nodeCount.load(), before + 1);
    // While the stop flag is set, makeMove counts no node; the flag is cleared before the check so
    // that later tests count normally.
    stopFlags[0].value = true;
    makeMove(parent, child, findMove(parent, "e2e4"));
    stopFlags[0].value = false;
    EXPECT_EQ(threadRecords[0].nodeCount.load(), before + 1);
}

TEST(IsDraw, RepetitionWithinReversiblePliesAndFiftyMoves) {
    Position line[5];
    line[0] = fromFen("");
    const char* moves[4] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    for (int i = 0; i < 4; ++i) {
        makeMove(line[i], line[i + 1], findMove(line[i], moves[i]));
        // The four knight moves bring back the start position, so only the last child, at i == 3,
        // is a draw.
        EXPECT_EQ(isDraw(line[i + 1]), i == 3) << i;
    }
    // The rule counts plies since the last capture or pawn move, mate or not.
    Position fifty = fromFen("7k/5Q2/6K1/8/8/8/8/8 b - -");
    // Black to move here has no legal move and is not in check; only the clock matters, with 100
    // drawing and 99 not.
    fifty.halfmoveClock = 100;
    EXPECT_TRUE(isDraw(fifty));
    fifty.halfmoveClock = 99;
    EXPECT_FALSE(isDraw(fifty));
}

}  // namespace
}  // namespace varnok
