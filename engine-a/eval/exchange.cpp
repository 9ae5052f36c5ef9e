/*
 * Values the exchange on one square with a bounded swap. leastAttacker yields each side's cheapest
 * attacker still present in a shrinking occupancy, and exchangeGain alternates the captures while
 * it narrows a window in which either side may stop.
 */
#include "eval/exchange.h"

#include <algorithm>

#include "board/attacks.h"

namespace varnok {

namespace {

constexpr int ExchangeValue[PieceTypeCount] = {0, 1, 3, 3, 5, 9, 999};

// The square of c's least valuable piece still in `occupied` that attacks
// `target`, lowest square first among equals; -1 when there is none.
int leastAttacker(const Position& pos, Color c, int target, Bitboard occupied, bool kingsBarred) {
    // Sliders are traced through `occupied`, so a piece that has left the line uncovers the one
    // behind it.
    const Bitboard diagonal = bishopAttacks(target, occupied), straight = rookAttacks(target, occupied);
    const Bitboard byKind[] = {
        pawnAttacksBB(~c, squareBB(target)) & pos.pieces(c, Pawn),
        knightAttacks[target] & pos.pieces(c, Knight),
        diagonal & pos.pieces(c, Bishop),
        straight & pos.pieces(c, Rook),
        (diagonal | straight) & pos.pieces(c, Queen),
        kingsBarred ? 0 : kingAttacks[target] & pos.pieces(c, King),
    };
    // Kinds are tried from pawn to king; masking with `occupied` drops pieces already used,
    // because pos.pieces still holds them.
    for (Bitboard attackers : byKind)
        if (attackers & occupied) return lowestSquare(attackers & occupied);
    return -1;
}

}  // namespace

int exchangeGain(const Position& pos, int from, int to) {
    const Color mover = colorOf(pos.board[from]);
    const Bitboard toBB = squareBB(to);
    // While the target touches both kings, neither king takes part.
    const bool kingsBarred = (kingAttacks[pos.kingSquare(White)] & toBB) && (kingAttacks[pos.kingSquare(Black)] & toBB);
    if (kingsBarred && typeOf(pos.board[from]) == King) return -99;

    // The first mover leaves `from`, so a slider lined up behind it can join in.
    Bitboard occupied = pos.occupied & ~squareBB(from) & ~toBB;
    int alpha = -99, beta = 99;
    int balance = ExchangeValue[typeOf(pos.board[to])];
    int atRisk = ExchangeValue[typeOf(pos.board[from])];
    for (;;) {
        // The opponent may decline to recapture, so the result is at most balance; the mover may
        // then stop, so it is at least balance. Example: a pawn takes a pawn-defended knight:
        // balance 3, the recapture makes 2, no reply follows, and 2 is returned.
        beta = std::min(beta, balance);
        if (alpha >= beta) return alpha;
        if (const int x = leastAttacker(pos, ~mover, to, occupied, kingsBarred); x >= 0) {
            occupied &= ~squareBB(x);
            balance -= atRisk;
            atRisk = ExchangeValue[typeOf(pos.board[x])];
        }
        alpha = std::max(alpha, balance);
        if (alpha >= beta) return beta;
        if (const int y = leastAttacker(pos, mover, to, occupied, kingsBarred); y >= 0) {
            occupied &= ~squareBB(y);
            balance += atRisk;
            atRisk = ExchangeValue[typeOf(pos.board[y])];
        }
    }
}

}  // namespace varnok
