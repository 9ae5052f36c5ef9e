// The king-and-pawn table against a solver of its own: plain coordinates,
// a white pawn moving up, every position revisited until nothing changes.
// It shares nothing with the engine but the table's published index.
#include <cmath>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "eval/king_pawn_table.h"

namespace varnok {
namespace {

class KingPawnSolver {
public:
    KingPawnSolver() : won_(64 * 64 * 64 * 2, false) {
        // A pawn move only leads nearer to promotion, so each pawn square
        // is solved after the squares in front of it.
        for (int rank = 6; rank >= 1; --rank)
            for (int file = 0; file < 8; ++file) solve(rank * 8 + file);
    }

    // White has the pawn; squares as on the board, a1 = 0.
    bool whiteWins(int pawn, int whiteKing, int blackKing, bool whiteToMove) const {
        return won_[at(pawn, whiteKing, blackKing, whiteToMove)];
    }

private:
    std::vector<bool> won_;

    static int at(int pawn, int wk, int bk, bool whiteToMove) { return ((pawn * 64 + wk) * 64 + bk) * 2 + whiteToMove; }
    static int file(int s) { return s % 8; }
    static int rank(int s) { return s / 8; }
    static int distance(int a, int b) { return std::max(std::abs(file(a) - file(b)), std::abs(rank(a) - rank(b))); }
    static bool pawnHits(int pawn, int s) { return rank(s) == rank(pawn) + 1 && std::abs(file(s) - file(pawn)) == 1; }

    // Whether a queen or rook on q hits s, along a line the white king may block.
    static bool pieceHits(bool queen, int q, int s, int wk) {
        const int df = file(s) - file(q), dr = rank(s) - rank(q);
        if (q == s || !(df == 0 || dr == 0 || (queen && std::abs(df) == std::abs(dr)))) return false;
        const int stepFile = (df > 0) - (df < 0), stepRank = (dr > 0) - (dr < 0);
        for (int f = file(q) + stepFile, r = rank(q) + stepRank; f != file(s) || r != rank(s); f += stepFile, r += stepRank)
            if (f + 8 * r == wk) return false;
        return true;
    }

    // Black to move after the pawn became a queen or rook on q.
    static bool pieceWins(bool queen, int q, int wk, int bk) {
        bool canMove = false;
        for (int to = 0; to < 64; ++to) {
            if (distance(to, bk) != 1 || distance(to, wk) <= 1) continue;
            if (to == q) return false;  // taken, undefended
            if (!pieceHits(queen, q, to, wk)) canMove = true;
        }
        return canMove || pieceHits(queen, q, bk, wk);
    }

    static bool illegal(int pawn, int wk, int bk) { return wk == bk || wk == pawn || bk == pawn || distance(wk, bk) <= 1; }

    bool whiteMoveWins(int pawn, int wk, int bk) const {
        if (pawnHits(pawn, bk)) return true;  // takes the king
        for (int to = 0; to < 64; ++to)
            if (distance(to, wk) == 1 && to != pawn && distance(to, bk) > 1 && won_[at(pawn, to, bk, false)]) return true;
        const int front = pawn + 8;
        if (front == wk || front == bk) return false;
        if (rank(front) == 7) return pieceWins(true, front, wk, bk) || pieceWins(false, front, wk, bk);
        if (won_[at(front, wk, bk, false)]) return true;
        const int twoAhead = front + 8;
        return rank(pawn) == 1 && twoAhead != wk && twoAhead != bk && won_[at(twoAhead, wk, bk, false)];
    }

    bool blackMoveLoses(int pawn, int wk, int bk) const {
        bool canMove = false;
        for (int to = 0; to < 64; ++to) {
            if (distance(to, bk) != 1 || distance(to, wk) <= 1 || pawnHits(pawn, to)) continue;
            canMove = true;
            if (to == pawn || !won_[at(pawn, wk, to, true)]) return false;
        }
        return canMove || pawnHits(pawn, bk);
    }

    void solve(int pawn) {
        for (bool changed = true; changed;) {
            changed = false;
            for (int wk = 0; wk < 64; ++wk)
                for (int bk = 0; bk < 64; ++bk) {
                    if (illegal(pawn, wk, bk)) continue;
                    for (bool whiteToMove : {true, false}) {
                        const int i = at(pawn, wk, bk, whiteToMove);
                        if (won_[i]) continue;
                        if (whiteToMove ? whiteMoveWins(pawn, wk, bk) : blackMoveLoses(pawn, wk, bk)) {
                            won_[i] = true;
                            changed = true;
                        }
                    }
                }
        }
    }
};

const KingPawnSolver& solver() {
    static const KingPawnSolver instance;
    return instance;
}

// The table's own frame: the pawn moving toward rank 1 on the files a to d.
int publishedIndex(int framePawn, int strongKing, int weakKing, bool strongToMove) {
    const int pawnRank = framePawn / 8, pawnFile = framePawn % 8;
    return ((4 * (pawnRank - 1) + pawnFile) * 4096 + strongKing * 64 + weakKing) * 2 + (strongToMove ? 1 : 0);
}

TEST(KingPawnTable, EveryBitIsTheSolversResult) {
    int set = 0, wrong = 0;
    for (int pawnRank = 1; pawnRank <= 6; ++pawnRank)
        for (int pawnFile = 0; pawnFile < 4; ++pawnFile)
            for (int strongKing = 0; strongKing < 64; ++strongKing)
                for (int weakKing = 0; weakKing < 64; ++weakKing)
                    for (bool strongToMove : {false, true}) {
                        const int framePawn = pawnRank * 8 + pawnFile;
                        // The frame mirrors a white pawn's position top to bottom.
                        const bool expected = solver().whiteWins(framePawn ^ 56, strongKing ^ 56, weakKing ^ 56, strongToMove);
                        const bool bit = kingPawnTableBit(publishedIndex(framePawn, strongKing, weakKing, strongToMove));
                        set += bit;
                        if (bit != expected && ++wrong <= 10)
                            ADD_FAILURE() << "pawn " << framePawn << " kings " << strongKing << " " << weakKing
                                          << (strongToMove ? " pawn side" : " defender") << " to move: table " << bit;
                    }
    EXPECT_EQ(wrong, 0);
    EXPECT_NEAR(100.0 * set / KingPawnTableBits, 57.8, 0.05);
}

TEST(KingPawnTable, EitherColourAndEitherWingReadsTheSameResult) {
    int wrong = 0;
    for (int pawn = 8; pawn < 56; ++pawn)
        for (int wk = 0; wk < 64; ++wk)
            for (int bk = 0; bk < 64; ++bk)
                for (bool toMove : {false, true}) {
                    const bool expected = solver().whiteWins(pawn, wk, bk, toMove);
                    // Black's pawn on the square mirrored top to bottom.
                    const bool white = kingPawnWins(White, wk, bk, pawn, toMove);
                    const bool black = kingPawnWins(Black, wk ^ 56, bk ^ 56, pawn ^ 56, toMove);
                    if ((white != expected || black != expected) && ++wrong <= 10)
                        ADD_FAILURE() << "pawn " << pawn << " kings " << wk << " " << bk << " to move " << toMove
                                      << ": white " << white << ", black " << black;
                }
    EXPECT_EQ(wrong, 0);
}

TEST(KingPawnTable, APawnOffItsRanksIsNoWin) {
    // Hand-made positions only; the table has no such index.
    EXPECT_FALSE(kingPawnWins(White, E1, E8, A8, true));
    EXPECT_FALSE(kingPawnWins(Black, E1, E8, H1, true));
    EXPECT_FALSE(kingPawnWins(White, E3, E8, D1, true));
}

}  // namespace
}  // namespace varnok
