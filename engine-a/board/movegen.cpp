/*
 * Generates pseudo-legal moves for the side to move, either all at once in a fixed order or in
 * pieces (castling, double steps, en passant) that other generators reuse, and tests whether a
 * stored move fits a position. The templated helpers write entries through an advancing output
 * pointer, and each public generator returns how many entries it wrote. Castling is tested against
 * castleBlock, empty squares and enemy attacks, with Black's squares mirrored from White's table.
 */
#include "board/movegen.h"

#include "board/attacks.h"

namespace varnok {

namespace {

template <Color Us>
constexpr int Up = Us == White ? 8 : -8;

// A negative offset becomes a right shift, because shifting by a negative count is undefined in
// C++.
template <int Offset>
constexpr Bitboard shiftBy(Bitboard b) {
    if constexpr (Offset > 0) return b << Offset;
    else return b >> -Offset;
}

int historyScore(const Position& pos, Color us, PieceType pt, int to) { return (*pos.historyTable)[us][pt][to]; }

MoveEntry* addPromotions(MoveEntry* out, int from, int to) {
    // The four promotions share from and to squares and differ only in kind, queen first.
    for (MoveKind k : {PromoteQueen, PromoteKnight, PromoteRook, PromoteBishop}) *out++ = encodeMove(from, to, k);
    return out;
}

// Pawn captures in one direction; Offset is the board-index step of the capture.
template <Color Us, int Offset>
MoveEntry* pawnCaptures(const Position& pos, MoveEntry* out) {
    // A capture toward the a-file must not start on the a-file, and likewise for h.
    constexpr Bitboard NotWrapping = (Offset == 7 || Offset == -9) ? ~FileABB : ~FileHBB;
    // For White the offsets are 7 and 9, for Black -9 and -7; e.g. a white pawn on e5 (36) with
    // offset 7 lands on d6 (43), and from is recovered as 43 - 7.
    constexpr Bitboard LastRank = Us == White ? Rank8BB : Rank1BB;
    // The en-passant square is empty, so it has to be added to the enemy pieces as a target.
    const Bitboard targets = pos.byColour(~Us) | pos.epSquare;
    for (Bitboard b = shiftBy<Offset>(pos.pieces(Us, Pawn) & NotWrapping) & targets; b;) {
        const int to = popLowest(b);
        const int from = to - Offset;
        // A capture onto the last rank becomes four promotion entries; a target on the en-passant
        // square is marked EnPassant.
        if (squareBB(to) & LastRank) out = addPromotions(out, from, to);
        else *out++ = encodeMove(from, to, squareBB(to) & pos.epSquare ? EnPassant : Ordinary);
    }
    return out;
}

template <Color Us, PieceType Pt>
MoveEntry* pieceMoves(const Position& pos, MoveEntry* out) {
    // Captures and quiet moves come together here: any attacked square not holding an own piece.
    const Bitboard notOwn = ~pos.byColour(Us);
    for (Bitboard b = pos.pieces(Us, Pt); b;) {
        const int from = popLowest(b);
        for (Bitboard t = pieceAttacks<Pt>(from, pos.occupied) & notOwn; t;) *out++ = encodeMove(from, popLowest(t));
    }
    return out;
}

template <Color Us>
int generateAllFor(const Position& pos, MoveEntry* const start) {
    constexpr int Forward = Up<Us>;
    constexpr Bitboard Seventh = seventhRank(Us);
    const Bitboard empty = ~pos.occupied;
    const Bitboard pawns = pos.pieces(Us, Pawn);
    MoveEntry* out = start;

    // Quiet promotions: pawns on the seventh rank stepping onto an empty square.
    for (Bitboard b = shiftBy<Forward>(pawns & Seventh) & empty; b;) {
        const int to = popLowest(b);
        out = addPromotions(out, to - Forward, to);
    }
    out += generateCastling(pos, Us, out);
    out = pawnCaptures<Us, Forward - 1>(pos, out);
    out = pawnCaptures<Us, Forward + 1>(pos, out);
    // Single steps from every other rank, scored from the history table.
    for (Bitboard b = shiftBy<Forward>(pawns & ~Seventh) & empty; b;) {
        const int to = popLowest(b);
        *out++ = makeEntry(encodeMove(to - Forward, to), historyScore(pos, Us, Pawn, to));
    }
    out = pieceMoves<Us, Knight>(pos, out);
    out = pieceMoves<Us, Bishop>(pos, out);
    out = pieceMoves<Us, Rook>(pos, out);
    out = pieceMoves<Us, Queen>(pos, out);
    // pieceMoves for King covers ordinary king steps only; castling was written separately above.
    out = pieceMoves<Us, King>(pos, out);
    out += generateDoubleSteps(pos, Us, out);
    return int(out - start);
}

// The squares of one castling move of White; Black's are these mirrored.
struct CastlingRule {
    int kingTo;
    int rookCorner;
    Bitboard mustBeEmpty;
    Bitboard mustBeSafe;
};

// Index 0 is the king-side rule, so it is tried first. For queen-side, B1 must be empty but need
// not be safe.
constexpr CastlingRule WhiteCastling[2] = {
    {G1, H1, squareBB(F1) | squareBB(G1), squareBB(E1) | squareBB(F1) | squareBB(G1)},
    {C1, A1, squareBB(B1) | squareBB(C1) | squareBB(D1), squareBB(E1) | squareBB(D1) | squareBB(C1)},
};

// Only meant for rank-1 bitboards: shifting left by 56 moves rank 1 onto rank 8.
constexpr Bitboard mirrorIf(Color c, Bitboard b) { return c == White ? b : b << 56; }

}  // namespace

int generateAll(const Position& pos, MoveEntry* out) {
    return pos.sideToMove() == White ? generateAllFor<White>(pos, out) : generateAllFor<Black>(pos, out);
}

int generateCastling(const Position& pos, Color c, MoveEntry* out) {
    const int homeShift = c == White ? 0 : 56;
    int count = 0;
    Bitboard attacked = 0;
    bool attacksKnown = false;
    for (const CastlingRule& rule : WhiteCastling) {
        const Bitboard homeSquares = mirrorIf(c, squareBB(E1) | squareBB(rule.rookCorner));
        // A right is gone when either the king's square or the rook's corner is in castleBlock; a
        // blocked path also ends the rule before any attack test.
        if ((pos.castleBlock & homeSquares) || (pos.occupied & mirrorIf(c, rule.mustBeEmpty))) continue;
        // Enemy attacks are computed at most once, and only after some rule has passed the cheaper
        // tests.
        if (!attacksKnown) {
            attacked = attacksOf(pos, ~c);
            attacksKnown = true;
        }
        if (attacked & mirrorIf(c, rule.mustBeSafe)) continue;
        // e.g. Black king-side: G1 (6) + 56 = 62, which is G8.
        const int to = rule.kingTo + homeShift;
        out[count++] = makeEntry(encodeMove(E1 + homeShift, to, Castling), historyScore(pos, c, King, to));
    }
    return count;
}

int generateDoubleSteps(const Position& pos, Color c, MoveEntry* out) {
    const int forward = c == White ? 8 : -8;
    const Bitboard empty = ~pos.occupied;
    Bitboard b = pos.pieces(c, Pawn) & secondRank(c);
    // Both squares ahead must be empty.
    b = c == White ? (b << 8) & empty & (empty >> 8) : (b >> 8) & empty & (empty << 8);
    int count = 0;
    while (b) {
        // passed is the skipped square, with from and to one step either side, e.g. White e3 (20)
        // gives e2 (12) to e4 (28).
        const int passed = popLowest(b);
        const int to = passed + forward;
        out[count++] = makeEntry(encodeMove(passed - forward, to, DoubleStep), historyScore(pos, c, Pawn, to));
    }
    return count;
}

int generateEnPassant(const Position& pos, MoveEntry* out) {
    if (!pos.epSquare) return 0;
    const Color us = pos.sideToMove();
    const int target = lowestSquare(pos.epSquare);
    int count = 0;
    // The capturers stand where an enemy pawn on the target square would attack.
    for (Bitboard b = pawnAttacksBB(~us, pos.epSquare) & pos.pieces(us, Pawn); b;)
        out[count++] = encodeMove(popLowest(b), target, EnPassant);
    return count;
}

bool isPlayable(const Position& pos, Move m) {
    const MoveKind kind = kindOf(m);
    if (m == NullMove || kind == EnPassant) return false;
    const Color us = pos.sideToMove();
    // Castling is checked by regenerating this colour's castling moves and looking for an exact
    // match, which reapplies rights, emptiness and safety.
    if (kind == Castling) {
        MoveEntry castles[2];
        const int n = generateCastling(pos, us, castles);
        for (int i = 0; i < n; ++i)
            if (entryMove(castles[i]) == m) return true;
        return false;
    }
    const int from = fromSquare(m), to = toSquare(m);
    // The mover must be an own piece and the destination must not hold one, so any piece on to is
    // an enemy.
    if (!(pos.byColour(us) & squareBB(from)) || (pos.byColour(us) & squareBB(to))) return false;
    const PieceType pt = typeOf(pos.board[from]);
    // Double-step and promotion kinds belong to pawns only.
    if ((kind == DoubleStep || isPromotion(m)) && pt != Pawn) return false;

    switch (pt) {
        case Pawn: {
            const int ahead = from + (us == White ? 8 : -8);
            // A pawn on its last rank (only a hand-made FEN puts one there) has no square ahead.
            if (ahead < 0 || ahead >= SquareCount) return false;
            // A pawn whose next square is on rank 1 or 8 must carry a promotion kind, and no other
            // pawn may.
            const bool aheadIsEdge = rankOf(ahead) == 0 || rankOf(ahead) == 7;
            if (aheadIsEdge != isPromotion(m)) return false;
            // A capture must land one file left or right on the rank of ahead, e.g. White from e4
            // (28): ahead is e5 (36), so only d5 or f5 qualify.
            if (pos.board[to])
                return kind != DoubleStep && rankOf(to) == rankOf(ahead) && (fileOf(to) == fileOf(ahead) - 1 || fileOf(to) == fileOf(ahead) + 1);
            // Every non-capture passes through ahead, so a blocked ahead ends both single and
            // double steps.
            if (pos.board[ahead]) return false;
            if (to == ahead) return kind != DoubleStep;
            const int beyond = ahead + (us == White ? 8 : -8);
            // A double step needs the second rank, a destination two squares ahead and that square
            // empty.
            return kind == DoubleStep && (squareBB(from) & secondRank(us)) && to == beyond && !pos.board[beyond];
        }
        case Knight: return knightAttacks[from] & squareBB(to);
        case King: return kingAttacks[from] & squareBB(to);
        // Sliders also need every square strictly between from and to to be empty.
        case Bishop: return (bishopRays[from] & squareBB(to)) && !(betweenBB[from * 64 + to] & pos.occupied);
        case Rook: return (rookRays[from] & squareBB(to)) && !(betweenBB[from * 64 + to] & pos.occupied);
        case Queen: return (queenRays[from] & squareBB(to)) && !(betweenBB[from * 64 + to] & pos.occupied);
        default: return false;
    }
}

}  // namespace varnok
