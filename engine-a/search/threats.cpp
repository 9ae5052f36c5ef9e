/*
 * Judges threats and checks from masks and attack tables without making moves, apart from castling
 * in the reply count. createsThreat looks only at the piece on the last move's target square,
 * while threatLevel scans every non-king piece of the side to move for the best capture open to
 * the opponent. givesCheck tests one pseudo-legal move. CheckTest keeps the slider lines of one
 * node so that plain moves need only mask tests, and hands promotions, castling and en passant to
 * givesCheck.
 */
#include "search/threats.h"

#include <algorithm>

#include "board/attacks.h"
#include "board/exchange.h"
#include "board/legality.h"
#include "board/makemove.h"
#include "board/movegen.h"

namespace varnok {

namespace {

// Sliders stop at the first piece in occupied; every type not listed, the king included, takes the
// king table.
Bitboard attacksOfPiece(PieceType pt, Color c, int s, Bitboard occupied) {
    switch (pt) {
        case Pawn: return pawnAttacksBB(c, squareBB(s));
        case Knight: return knightAttacks[s];
        case Bishop: return bishopAttacks(s, occupied);
        case Rook: return rookAttacks(s, occupied);
        case Queen: return queenAttacks(s, occupied);
        default: return kingAttacks[s];
    }
}

// The piece kinds a piece attacks with a double threat, and the lesser kinds
// it may win by an exchange.
Bitboard strongTargets(const Position& pos, PieceType pt, Color victim) {
    const Bitboard heavy = pos.pieces(victim, Rook) | pos.pieces(victim, Queen);
    switch (pt) {
        // For a pawn every piece of the victim but a pawn counts, the king included.
        case Pawn: return pos.byColour(victim) & ~pos.pieces(victim, Pawn);
        case Knight:
        case Bishop: return heavy;
        case Rook: return pos.pieces(victim, Queen);
        // A queen or king never makes a double threat here; its threats come only through
        // lesserTargets and the exchange test.
        default: return 0;
    }
}

Bitboard lesserTargets(const Position& pos, PieceType pt, Color victim) {
    const Bitboard pawns = pos.pieces(victim, Pawn);
    switch (pt) {
        case Knight: return pawns | pos.pieces(victim, Bishop);
        case Bishop: return pawns | pos.pieces(victim, Knight);
        case Rook: return pawns | pos.pieces(victim, Knight) | pos.pieces(victim, Bishop);
        case Queen: return pawns | pos.pieces(victim, Knight) | pos.pieces(victim, Bishop) | pos.pieces(victim, Rook);
        // A king may win any piece but a king, since it has no lesser kind.
        case King: return pos.byColour(victim) & ~pos.pieces(victim, King);
        default: return 0;
    }
}

// Threat values on the scale of threatLevel, by piece type.
constexpr int ThreatValue[PieceTypeCount] = {0, 2, 6, 7, 10, 19, 0};

Bitboard attackersOf(const Position& pos, int s, Color c) {
    const Bitboard occ = pos.occupied;
    // Pawn attacks of the opposite colour from s give the squares from which pawns of c strike s.
    return (pawnAttacksBB(~c, squareBB(s)) & pos.pieces(c, Pawn)) | (knightAttacks[s] & pos.pieces(c, Knight)) |
           (bishopAttacks(s, occ) & (pos.pieces(c, Bishop) | pos.pieces(c, Queen))) |
           (rookAttacks(s, occ) & (pos.pieces(c, Rook) | pos.pieces(c, Queen))) | (kingAttacks[s] & pos.pieces(c, King));
}

// The attacker of least threat value among `attackers`; a king counts last.
PieceType cheapestAttacker(const Position& pos, Bitboard attackers) {
    // Starting from King means a set holding only a king returns King; among equal values the
    // first found, the lowest square, is kept.
    PieceType best = King;
    for (Bitboard b = attackers; b;) {
        const PieceType pt = typeOf(pos.board[popLowest(b)]);
        if (pt != King && (best == King || ThreatValue[pt] < ThreatValue[best])) best = pt;
    }
    return best;
}

}  // namespace

int createsThreat(const Position& pos) {
    if (pos.lastMove == NullMove) return 0;
    const int s = toSquare(pos.lastMove);
    const Piece piece = pos.board[s];
    const Color victim = pos.sideToMove();
    // A root read from FEN names its en-passant step as the last move; only
    // a piece of the side that moved is judged.
    if (!piece || colorOf(piece) == victim) return 0;
    const PieceType pt = typeOf(piece);
    const Bitboard attacks = attacksOfPiece(pt, ~victim, s, pos.occupied);
    // A strong target gives 2 at once, with no exchange test.
    if (attacks & strongTargets(pos, pt, victim)) return 2;
    for (Bitboard b = attacks & lesserTargets(pos, pt, victim); b;)
        if (seeGains(pos, encodeMove(s, popLowest(b))) > 0) return 1;
    return 0;
}

int threatLevel(const Position& pos) {
    const Color us = pos.sideToMove(), them = ~us;
    // A pawn of the opponent on its seventh rank ends the scan before any capture is weighed.
    if (pos.pieces(them, Pawn) & seventhRank(them)) return 15;
    int best = 0;
    for (Bitboard b = pos.byColour(us) & ~pos.pieces(us, King); b;) {
        const int s = popLowest(b);
        const Bitboard attackers = attackersOf(pos, s, them);
        if (!attackers) continue;
        const int value = ThreatValue[typeOf(pos.board[s])];
        const Bitboard defenders = attackersOf(pos, s, us);
        int gain = value;
        // When attackers outnumber defenders, the piece counts at full value. Else, with integer
        // halving, a defended rook attacked by a pawn gains 10 - 2/2 = 9, and by a knight 10 - 6/2
        // = 7.
        if (defenders && popCount(attackers) <= popCount(defenders)) {
            // A defended piece only pays what the capturer is worth beyond it;
            // a king cannot take a defended piece at all.
            const PieceType capturer = cheapestAttacker(pos, attackers);
            gain = capturer == King ? 0 : value - ThreatValue[capturer] / 2;
        }
        // A negative gain, such as a defended pawn attacked only by a queen at 2 - 19/2 = -7,
        // never pulls best below 0.
        best = std::max(best, gain);
    }
    return best;
}

bool givesCheck(const Position& pos, Move m) {
    const Color us = pos.sideToMove(), them = ~us;
    const int ksq = pos.kingSquare(them);
    // With no enemy king on the board nothing can be checked.
    if (ksq == SquareCount) return false;
    const int from = fromSquare(m), to = toSquare(m);
    const MoveKind kind = kindOf(m);
    PieceType moved = typeOf(pos.board[from]);
    // A promotion is judged by the piece it becomes, from the target square.
    if (isPromotion(m)) moved = promotedType(kind);

    Bitboard occupied = (pos.occupied & ~squareBB(from)) | squareBB(to);
    Bitboard removed = squareBB(from);
    int placed = to;
    // The captured pawn stands on the row of eight holding from and the column of to: from 36 to
    // 43 clears 32 | 3 = 35.
    if (kind == EnPassant) occupied &= ~squareBB((from & ~7) | (to & 7));
    if (kind == Castling) {
        // Only the rook can check; it lands between the king's two squares.
        const bool kingSide = to > from;
        // King from 4 to 6 takes the rook from 7 to 5; king from 4 to 2 takes it from 0 to 3.
        const int corner = kingSide ? to + 1 : to - 2;
        placed = kingSide ? to - 1 : to + 1;
        moved = Rook;
        occupied = (occupied & ~squareBB(corner)) | squareBB(placed);
        removed |= squareBB(corner);
    }
    if (attacksOfPiece(moved, us, placed, occupied) & squareBB(ksq)) return true;
    // Discovered checks by the sliders that stay where they are.
    const Bitboard diagonal = (pos.pieces(us, Bishop) | pos.pieces(us, Queen)) & ~removed;
    const Bitboard straight = (pos.pieces(us, Rook) | pos.pieces(us, Queen)) & ~removed;
    return (bishopAttacks(ksq, occupied) & diagonal) || (rookAttacks(ksq, occupied) & straight);
}

void CheckTest::prepare() {
    // Set first, so that a board without an enemy king is looked at only once.
    prepared_ = true;
    const Color us = pos_.sideToMove();
    kingSquare_ = pos_.kingSquare(~us);
    if (kingSquare_ == SquareCount) return;
    const Bitboard diagonal = bishopRays[kingSquare_] & (pos_.pieces(us, Bishop) | pos_.pieces(us, Queen));
    const Bitboard straight = rookRays[kingSquare_] & (pos_.pieces(us, Rook) | pos_.pieces(us, Queen));
    for (Bitboard b = diagonal | straight; b;) {
        const int s = popLowest(b);
        const Bitboard between = betweenBB[s * 64 + kingSquare_];
        const Bitboard blocker = between & pos_.occupied;
        // Clearing the lowest set bit leaves zero only for no blocker or one, so a line kept here
        // can be opened by moving a single piece.
        if (!(blocker & (blocker - 1))) lines_[lineCount_++] = {squareBB(s), between, blocker};
    }
}

bool CheckTest::operator()(Move m) {
    // Any kind numbered above DoubleStep takes the full test, as the masks below only follow the
    // piece on from to its target square.
    if (kindOf(m) > DoubleStep) return givesCheck(pos_, m);
    if (!prepared_) prepare();
    if (kingSquare_ == SquareCount) return false;
    const int from = fromSquare(m), to = toSquare(m), ksq = kingSquare_;
    const Bitboard fromBB = squareBB(from), toBB = squareBB(to);
    // Direct: from its new square, with its old one empty.
    const Bitboard clearBetween = betweenBB[to * 64 + ksq] & pos_.occupied & ~fromBB ? 0 : ~Bitboard(0);
    switch (typeOf(pos_.board[from])) {
        case Pawn:
            if (pawnAttacksBB(pos_.sideToMove(), toBB) & squareBB(ksq)) return true;
            break;
        case Knight:
            if (knightAttacks[to] & squareBB(ksq)) return true;
            break;
        case Bishop:
            if (bishopRays[ksq] & toBB & clearBetween) return true;
            break;
        case Rook:
            if (rookRays[ksq] & toBB & clearBetween) return true;
            break;
        case Queen:
            if (queenRays[ksq] & toBB & clearBetween) return true;
            break;
        default:
            if (kingAttacks[to] & squareBB(ksq)) return true;
            break;
    }
    // Discovered: a slider that stays, whose line the move leaves clear.
    for (int i = 0; i < lineCount_; ++i) {
        const SliderLine& line = lines_[i];
        // Lines whose slider is the mover, or whose blocker is another piece, are passed over;
        // when the mover was the blocker, check is discovered unless it lands between slider and
        // king again.
        if ((line.slider & fromBB) || (line.blocker & ~fromBB)) continue;
        if (!(line.between & toBB)) return true;
    }
    return false;
}

int countLegalReplies(const Position& pos) {
    MoveEntry list[MaxMoves];
    const int n = generateAll(pos, list);
    int legal = 0;
    // The loop ends as soon as three legal moves are found.
    for (int i = 0; i < n && legal < 3; ++i) {
        const Move m = entryMove(list[i]);
        // Castling alone is made on a copy and the mover's king tested there; every other move is
        // judged on the unchanged position.
        if (kindOf(m) == Castling) {
            Position child;
            makeMove(pos, child, m);
            legal += !isKingAttackedFast(child, pos.sideToMove());
        } else {
            legal += !leavesKingAttacked(pos, m);
        }
    }
    return legal;
}

}  // namespace varnok
