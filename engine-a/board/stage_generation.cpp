#include "board/stage_generation.h"

#include "board/attacks.h"
#include "board/movegen.h"

namespace varnok {

namespace {

constexpr MoveKind PromotionKinds[4] = {PromoteQueen, PromoteKnight, PromoteRook, PromoteBishop};

template <Color Us>
constexpr int Forward = Us == White ? 8 : -8;

template <Color Us>
constexpr Bitboard LastRank = Us == White ? Rank8BB : Rank1BB;

template <int Offset>
constexpr Bitboard shiftBy(Bitboard b) {
    if constexpr (Offset > 0) return b << Offset;
    else return b >> -Offset;
}

int historyOf(const Position& pos, Color us, PieceType pt, int to) { return (*pos.historyTable)[us][pt][to]; }

PieceType typeOn(const Position& pos, int s) { return typeOf(pos.board[s]); }

MoveEntry* addPromotions(MoveEntry* out, int from, int to, int score) {
    for (MoveKind k : PromotionKinds) *out++ = makeEntry(encodeMove(from, to, k), score);
    return out;
}

Bitboard attacksFrom(PieceType pt, int s, Bitboard occupied) {
    switch (pt) {
        case Knight: return knightAttacks[s];
        case Bishop: return bishopAttacks(s, occupied);
        case Rook: return rookAttacks(s, occupied);
        case Queen: return queenAttacks(s, occupied);
        default: return kingAttacks[s];
    }
}

// ---- Captures and promotions -------------------------------------------

int captureScore(PieceType victim, PieceType attacker) { return (16 * victim - attacker) * 2; }

template <Color Us, int Offset>
MoveEntry* pawnCaptures(const Position& pos, MoveEntry* out) {
    constexpr Bitboard NotWrapping = (Offset == 7 || Offset == -9) ? ~FileABB : ~FileHBB;
    const Bitboard targets = pos.byColour(~Us) | pos.epSquare;
    for (Bitboard b = shiftBy<Offset>(pos.pieces(Us, Pawn) & NotWrapping) & targets; b;) {
        const int to = popLowest(b);
        const int from = to - Offset;
        if (squareBB(to) & pos.epSquare) *out++ = makeEntry(encodeMove(from, to, EnPassant), 31);
        else if (squareBB(to) & LastRank<Us>) out = addPromotions(out, from, to, 64 * typeOn(pos, to) - 2);
        else *out++ = makeEntry(encodeMove(from, to), captureScore(typeOn(pos, to), Pawn));
    }
    return out;
}

// Captures by the pieces on `movers` along the attack pattern of `pattern`.
MoveEntry* pieceCaptures(const Position& pos, Bitboard movers, PieceType pattern, MoveEntry* out) {
    const Bitboard victims = pos.byColour(~pos.sideToMove());
    for (Bitboard b = movers; b;) {
        const int from = popLowest(b);
        const PieceType attacker = typeOn(pos, from);
        for (Bitboard t = attacksFrom(pattern, from, pos.occupied) & victims; t;) {
            const int to = popLowest(t);
            *out++ = makeEntry(encodeMove(from, to), captureScore(typeOn(pos, to), attacker));
        }
    }
    return out;
}

template <Color Us>
int captureStage(const Position& pos, MoveEntry* const start) {
    MoveEntry* out = start;
    out = pawnCaptures<Us, Forward<Us> - 1>(pos, out);
    out = pawnCaptures<Us, Forward<Us> + 1>(pos, out);
    for (Bitboard b = shiftBy<Forward<Us>>(pos.pieces(Us, Pawn) & seventhRank(Us)) & ~pos.occupied; b;) {
        const int to = popLowest(b);
        out = addPromotions(out, to - Forward<Us>, to, 32);
    }
    const Bitboard queens = pos.pieces(Us, Queen);
    out = pieceCaptures(pos, pos.pieces(Us, Knight), Knight, out);
    out = pieceCaptures(pos, pos.pieces(Us, Bishop) | queens, Bishop, out);
    out = pieceCaptures(pos, pos.pieces(Us, Rook) | queens, Rook, out);
    out = pieceCaptures(pos, pos.pieces(Us, King), King, out);
    return int(out - start);
}

// ---- Quiet moves ---------------------------------------------------------

MoveEntry* quietPieceMoves(const Position& pos, PieceType pt, MoveEntry* out) {
    const Color us = pos.sideToMove();
    for (Bitboard b = pos.pieces(us, pt); b;) {
        const int from = popLowest(b);
        for (Bitboard t = attacksFrom(pt, from, pos.occupied) & ~pos.occupied; t;) {
            const int to = popLowest(t);
            *out++ = makeEntry(encodeMove(from, to), historyOf(pos, us, pt, to));
        }
    }
    return out;
}

template <Color Us>
int quietStage(const Position& pos, MoveEntry* const start) {
    MoveEntry* out = start;
    out += generateCastling(pos, Us, out);
    for (Bitboard b = shiftBy<Forward<Us>>(pos.pieces(Us, Pawn) & ~seventhRank(Us)) & ~pos.occupied; b;) {
        const int to = popLowest(b);
        *out++ = makeEntry(encodeMove(to - Forward<Us>, to), historyOf(pos, Us, Pawn, to));
    }
    for (PieceType pt : {Knight, Bishop, Rook, Queen, King}) out = quietPieceMoves(pos, pt, out);
    out += generateDoubleSteps(pos, Us, out);
    return int(out - start);
}

// ---- Evasions ------------------------------------------------------------

int evasionCaptureScore(PieceType victim, PieceType attacker) { return ((8 * victim - attacker) + 15000) * 2; }

// Every move of a non-king piece of the side to move onto the squares of
// `targets`: captures when they hold an enemy piece, quiet moves otherwise,
// pawn steps and double steps included for empty targets.
template <Color Us>
MoveEntry* movesOnto(const Position& pos, Bitboard targets, MoveEntry* out) {
    const Bitboard empty = ~pos.occupied;
    const Bitboard pawns = pos.pieces(Us, Pawn);
    for (Bitboard t = targets; t;) {
        const int to = popLowest(t);
        const PieceType victim = typeOn(pos, to);
        const auto add = [&](int from, PieceType mover) {
            if (mover == Pawn && (squareBB(to) & LastRank<Us>)) {
                out = addPromotions(out, from, to, 31000);
                return;
            }
            const MoveKind kind = mover == Pawn && (to - from == 2 * Forward<Us>) ? DoubleStep : Ordinary;
            const int score = victim ? evasionCaptureScore(victim, mover) : historyOf(pos, Us, mover, to) / 2;
            *out++ = makeEntry(encodeMove(from, to, kind), score);
        };
        if (victim) {
            for (Bitboard b = pawnAttacksBB(~Us, squareBB(to)) & pawns; b;) add(popLowest(b), Pawn);
        } else if (const int behind = to - Forward<Us>; behind >= 0 && behind < SquareCount) {
            if (squareBB(behind) & pawns) add(behind, Pawn);
            else if ((squareBB(behind) & empty) && (squareBB(to) & (Us == White ? Rank1BB << 24 : Rank1BB << 32))) {
                const int origin = behind - Forward<Us>;
                if (squareBB(origin) & pawns) add(origin, Pawn);
            }
        }
        for (PieceType pt : {Knight, Bishop, Rook, Queen})
            for (Bitboard b = attacksFrom(pt, to, pos.occupied) & pos.pieces(Us, pt); b;) add(popLowest(b), pt);
    }
    return out;
}

template <Color Us>
int evasionStage(const Position& pos, MoveEntry* const start) {
    MoveEntry* out = start;
    const int ksq = pos.kingSquare(Us);
    if (ksq == SquareCount) return 0;
    const Color them = ~Us;
    if (const Bitboard knights = knightAttacks[ksq] & pos.pieces(them, Knight)) {
        out = movesOnto<Us>(pos, squareBB(lowestSquare(knights)), out);
    } else if (const Bitboard pawns = pawnAttacksBB(Us, squareBB(ksq)) & pos.pieces(them, Pawn)) {
        out = movesOnto<Us>(pos, squareBB(lowestSquare(pawns)), out);
        if (pos.epSquare) {
            MoveEntry enPassant[2];
            const int n = generateEnPassant(pos, enPassant);
            for (int i = 0; i < n; ++i) *out++ = makeEntry(entryMove(enPassant[i]), 30000);
        }
    } else {
        const Bitboard diagonal = bishopAttacks(ksq, pos.occupied) & (pos.pieces(them, Bishop) | pos.pieces(them, Queen));
        const Bitboard straight = rookAttacks(ksq, pos.occupied) & (pos.pieces(them, Rook) | pos.pieces(them, Queen));
        for (Bitboard checkers : {diagonal, straight}) {
            for (Bitboard b = checkers; b;) {
                const int checker = popLowest(b);
                out = movesOnto<Us>(pos, squareBB(checker), out);
                out = movesOnto<Us>(pos, betweenBB[checker * 64 + ksq], out);
            }
        }
    }
    for (Bitboard t = kingAttacks[ksq] & ~pos.byColour(Us); t;) {
        const int to = popLowest(t);
        const PieceType victim = typeOn(pos, to);
        const int score = victim ? evasionCaptureScore(victim, King) : historyOf(pos, Us, King, to) / 2;
        *out++ = makeEntry(encodeMove(ksq, to), score);
    }
    return int(out - start);
}

// ---- Quiet checks ----------------------------------------------------------

// Quiet moves of the piece on `from` onto `targets`, pawn steps included.
template <Color Us>
MoveEntry* quietMovesOf(const Position& pos, int from, Bitboard targets, MoveEntry* out) {
    const PieceType pt = typeOn(pos, from);
    const int score = pt == Knight ? 99 : 0;
    const Bitboard empty = ~pos.occupied;
    if (pt == Pawn) {
        const int ahead = from + Forward<Us>;
        if (ahead < 0 || ahead >= SquareCount || !(squareBB(ahead) & empty) || (squareBB(ahead) & LastRank<Us>))
            return out;
        if (squareBB(ahead) & targets) *out++ = makeEntry(encodeMove(from, ahead), score);
        const int beyond = ahead + Forward<Us>;
        if ((squareBB(from) & secondRank(Us)) && (squareBB(beyond) & empty & targets))
            *out++ = makeEntry(encodeMove(from, beyond, DoubleStep), score);
        return out;
    }
    for (Bitboard t = attacksFrom(pt, from, pos.occupied) & empty & targets; t;)
        *out++ = makeEntry(encodeMove(from, popLowest(t)), score);
    return out;
}

template <Color Us>
int quietCheckStage(const Position& pos, MoveEntry* const start) {
    MoveEntry* out = start;
    const Color them = ~Us;
    const int ksq = pos.kingSquare(them);
    if (ksq == SquareCount) return 0;

    // Discovered checks: a lone own piece between an own slider and the
    // enemy king checks by leaving the line. Its line is kept so the direct
    // checks below do not repeat those moves.
    Bitboard blockers = 0;
    Bitboard lineOf[SquareCount];
    const Bitboard diagonalSliders = bishopRays[ksq] & (pos.pieces(Us, Bishop) | pos.pieces(Us, Queen));
    const Bitboard straightSliders = rookRays[ksq] & (pos.pieces(Us, Rook) | pos.pieces(Us, Queen));
    for (Bitboard b = diagonalSliders | straightSliders; b;) {
        const int slider = popLowest(b);
        const Bitboard between = betweenBB[slider * 64 + ksq];
        const Bitboard inside = between & pos.occupied;
        if (!inside || (inside & (inside - 1)) || !(inside & pos.byColour(Us))) continue;
        const int blocker = lowestSquare(inside);
        blockers |= inside;
        lineOf[blocker] = between;
        out = quietMovesOf<Us>(pos, blocker, ~between, out);
    }

    // Direct checks: squares from which each piece kind would attack the king.
    const Bitboard pawnChecks = pawnAttacksBB(them, squareBB(ksq));
    for (PieceType pt : {Pawn, Knight, Bishop, Rook, Queen}) {
        const Bitboard checks = pt == Pawn ? pawnChecks : attacksFrom(pt, ksq, pos.occupied);
        for (Bitboard b = pos.pieces(Us, pt); b;) {
            const int from = popLowest(b);
            const Bitboard targets = (squareBB(from) & blockers) ? checks & lineOf[from] : checks;
            out = quietMovesOf<Us>(pos, from, targets, out);
        }
    }
    return int(out - start);
}

}  // namespace

int generateCaptureStage(const Position& pos, MoveEntry* out) {
    return pos.sideToMove() == White ? captureStage<White>(pos, out) : captureStage<Black>(pos, out);
}

int generateQuietStage(const Position& pos, MoveEntry* out) {
    return pos.sideToMove() == White ? quietStage<White>(pos, out) : quietStage<Black>(pos, out);
}

int generateEvasionStage(const Position& pos, MoveEntry* out) {
    return pos.sideToMove() == White ? evasionStage<White>(pos, out) : evasionStage<Black>(pos, out);
}

int generateQuietCheckStage(const Position& pos, MoveEntry* out) {
    return pos.sideToMove() == White ? quietCheckStage<White>(pos, out) : quietCheckStage<Black>(pos, out);
}

}  // namespace varnok
