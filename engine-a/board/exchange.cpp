#include "board/exchange.h"

#include <algorithm>

#include "board/attacks.h"

namespace varnok {

namespace {

// A balance beyond these margins decides the exchange at once; only a king
// term can cross them.
constexpr int LostMargin = -50;
constexpr int WonMargin = 50;

int valueOn(const Position& pos, int s) { return ExchangeValue[typeOf(pos.board[s])]; }

// While the target touches both kings, neither king may join the exchange.
bool kingsBarredOn(const Position& pos, int t) {
    const int white = pos.kingSquare(White), black = pos.kingSquare(Black);
    return white != SquareCount && black != SquareCount && (kingAttacks[white] & squareBB(t)) &&
           (kingAttacks[black] & squareBB(t));
}

}  // namespace

int leastAttacker(const Position& pos, Color c, int s, Bitboard occupied, bool kingsBarred) {
    Bitboard found = pawnAttacksBB(~c, squareBB(s)) & pos.pieces(c, Pawn) & occupied;
    if (!found) found = knightAttacks[s] & pos.pieces(c, Knight) & occupied;
    if (!found) found = bishopAttacks(s, occupied) & pos.pieces(c, Bishop) & occupied;
    if (!found) found = rookAttacks(s, occupied) & pos.pieces(c, Rook) & occupied;
    if (!found) found = queenAttacks(s, occupied) & pos.pieces(c, Queen) & occupied;
    if (!found && !kingsBarred) found = kingAttacks[s] & pos.pieces(c, King) & occupied;
    return found ? lowestSquare(found) : NoAttacker;
}

namespace {

// Plays out the captures on `s` after `owner`'s piece worth `atRisk` has
// arrived there (or stands there) with `balance` already won, each side
// taking with its least valuable piece; true when `owner` comes out behind.
bool exchangeLost(const Position& pos, Color owner, int s, Bitboard occupied, int balance, int atRisk, bool barred) {
    for (;;) {
        const int x = leastAttacker(pos, ~owner, s, occupied, barred);
        if (x == NoAttacker) return false;
        balance -= atRisk;
        if (balance < LostMargin) return true;
        if (balance >= 0) return false;
        occupied &= ~squareBB(x);
        const int y = leastAttacker(pos, owner, s, occupied, barred);
        if (y == NoAttacker) return true;
        balance += valueOn(pos, x);
        if (balance > WonMargin) return false;
        if (balance < 0) return true;
        atRisk = valueOn(pos, y);
        occupied &= ~squareBB(y);
    }
}

}  // namespace

bool seeLoses(const Position& pos, Move m) {
    const MoveKind kind = kindOf(m);
    if (kind == EnPassant || kind == Castling || kind == PromoteRook || kind == PromoteBishop) return false;
    const int from = fromSquare(m), to = toSquare(m);
    const Color mover = colorOf(pos.board[from]);
    const bool barred = kingsBarredOn(pos, to);
    if (barred && typeOf(pos.board[from]) == King) return true;
    const int victim = valueOn(pos, to);
    const int atRisk = valueOn(pos, from);
    if (victim >= atRisk) return false;
    return exchangeLost(pos, mover, to, pos.occupied & ~squareBB(from) & ~squareBB(to), victim, atRisk, barred);
}

int seeGains(const Position& pos, Move m) {
    if (kindOf(m) == EnPassant) return 1;
    if (kindOf(m) == Castling) return 0;
    const int from = fromSquare(m), to = toSquare(m);
    const Color mover = colorOf(pos.board[from]);
    const bool barred = kingsBarredOn(pos, to);
    if (barred && typeOf(pos.board[from]) == King) return -99;

    Bitboard occupied = pos.occupied & ~squareBB(from) & ~squareBB(to);
    int alpha = -99, beta = 99;
    int balance = valueOn(pos, to);
    int atRisk = valueOn(pos, from);
    for (;;) {
        beta = std::min(beta, balance);
        if (alpha >= beta) return alpha;
        if (const int x = leastAttacker(pos, ~mover, to, occupied, barred); x != NoAttacker) {
            occupied &= ~squareBB(x);
            balance -= atRisk;
            atRisk = valueOn(pos, x);
        }
        alpha = std::max(alpha, balance);
        if (alpha >= beta) return beta;
        if (const int y = leastAttacker(pos, mover, to, occupied, barred); y != NoAttacker) {
            occupied &= ~squareBB(y);
            balance += atRisk;
            atRisk = valueOn(pos, y);
        }
    }
}

bool originSafe(const Position& pos, Move m) {
    const int from = fromSquare(m);
    return !exchangeLost(pos, colorOf(pos.board[from]), from, pos.occupied & ~squareBB(from), 0, valueOn(pos, from), false);
}

}  // namespace varnok
