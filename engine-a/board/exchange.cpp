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

// The pieces of both colours that take part in one exchange on square s:
// every piece still on the work occupancy that attacks s through it. A piece
// that leaves can only uncover a slider on its own line from s, so only
// that line is looked at again; the set stays what a fresh look would give.
class ExchangeSquare {
public:
    ExchangeSquare(const Position& pos, int s, Bitboard occupied, bool kingsBarred)
        : pos_(pos),
          s_(s),
          occupied_(occupied),
          diagonal_(pos.pieces(White, Bishop) | pos.pieces(White, Queen) | pos.pieces(Black, Bishop) | pos.pieces(Black, Queen)),
          straight_(pos.pieces(White, Rook) | pos.pieces(White, Queen) | pos.pieces(Black, Rook) | pos.pieces(Black, Queen)),
          kingsBarred_(kingsBarred) {
        attackers_ = ((pawnAttacksBB(Black, squareBB(s)) & pos.pieces(White, Pawn)) |
                      (pawnAttacksBB(White, squareBB(s)) & pos.pieces(Black, Pawn)) |
                      (knightAttacks[s] & (pos.pieces(White, Knight) | pos.pieces(Black, Knight))) |
                      (bishopAttacks(s, occupied) & diagonal_) | (rookAttacks(s, occupied) & straight_) |
                      (kingAttacks[s] & (pos.pieces(White, King) | pos.pieces(Black, King)))) &
                     occupied;
    }

    // The least valuable attacker of colour c, the lowest square among
    // several of one kind, or NoAttacker.
    int least(Color c) const {
        const Bitboard own = attackers_ & pos_.byColour(c);
        if (!own) return NoAttacker;
        for (int pt = Pawn; pt <= Queen; ++pt)
            if (const Bitboard b = own & pos_.pieces(c, PieceType(pt))) return lowestSquare(b);
        if (const Bitboard b = own & pos_.pieces(c, King); b && !kingsBarred_) return lowestSquare(b);
        return NoAttacker;
    }

    void remove(int x) {
        occupied_ &= ~squareBB(x);
        if (bishopRays[s_] & squareBB(x)) attackers_ |= bishopAttacks(s_, occupied_) & diagonal_;
        if (rookRays[s_] & squareBB(x)) attackers_ |= rookAttacks(s_, occupied_) & straight_;
        attackers_ &= occupied_;
    }

private:
    const Position& pos_;
    int s_;
    Bitboard occupied_;
    Bitboard diagonal_;
    Bitboard straight_;
    bool kingsBarred_;
    Bitboard attackers_;
};

}  // namespace

int leastAttacker(const Position& pos, Color c, int s, Bitboard occupied, bool kingsBarred) {
    return ExchangeSquare(pos, s, occupied, kingsBarred).least(c);
}

namespace {

// Plays out the captures on `s` after `owner`'s piece worth `atRisk` has
// arrived there (or stands there) with `balance` already won, each side
// taking with its least valuable piece; true when `owner` comes out behind.
bool exchangeLost(const Position& pos, Color owner, int s, Bitboard occupied, int balance, int atRisk, bool barred) {
    ExchangeSquare square(pos, s, occupied, barred);
    for (;;) {
        const int x = square.least(~owner);
        if (x == NoAttacker) return false;
        balance -= atRisk;
        if (balance < LostMargin) return true;
        if (balance >= 0) return false;
        square.remove(x);
        const int y = square.least(owner);
        if (y == NoAttacker) return true;
        balance += valueOn(pos, x);
        if (balance > WonMargin) return false;
        if (balance < 0) return true;
        atRisk = valueOn(pos, y);
        square.remove(y);
    }
}

}  // namespace

bool seeLoses(const Position& pos, Move m) {
    const MoveKind kind = kindOf(m);
    if (kind == EnPassant || kind == Castling || kind == PromoteRook || kind == PromoteBishop) return false;
    const int from = fromSquare(m), to = toSquare(m);
    const Color mover = colorOf(pos.board[from]);
    const bool kingMoves = typeOf(pos.board[from]) == King;
    const int victim = valueOn(pos, to);
    const int atRisk = valueOn(pos, from);
    // Only a king's move depends on the barring test before the values decide.
    if (!kingMoves && victim >= atRisk) return false;
    const bool barred = kingsBarredOn(pos, to);
    if (barred && kingMoves) return true;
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

    ExchangeSquare square(pos, to, pos.occupied & ~squareBB(from) & ~squareBB(to), barred);
    int alpha = -99, beta = 99;
    int balance = valueOn(pos, to);
    int atRisk = valueOn(pos, from);
    for (;;) {
        beta = std::min(beta, balance);
        if (alpha >= beta) return alpha;
        if (const int x = square.least(~mover); x != NoAttacker) {
            square.remove(x);
            balance -= atRisk;
            atRisk = valueOn(pos, x);
        }
        alpha = std::max(alpha, balance);
        if (alpha >= beta) return beta;
        if (const int y = square.least(mover); y != NoAttacker) {
            square.remove(y);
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
