/*
 * Generates the moves of each picker stage for the side to move, scored for ordering: captures
 * with promotions, quiet moves, check evasions and quiet checks. Each public function picks a
 * colour template from the side to move, writes entries from out onwards and returns their count.
 * Capture scores rank the victim before the attacker, evasion captures sit in a high band above
 * halved history, and the quiet-check stage records each discovering piece's line so its
 * direct-check pass does not emit the same move twice. Moves stay pseudo-legal; legality is tested
 * after a move is made.
 */
#include "board/stage_generation.h"

#include "board/attacks.h"
#include "board/movegen.h"

namespace varnok {

namespace {

// Order of the four promotion entries written for one pawn move.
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

// All four promotion kinds get the same score.
MoveEntry* addPromotions(MoveEntry* out, int from, int to, int score) {
    for (MoveKind k : PromotionKinds) *out++ = makeEntry(encodeMove(from, to, k), score);
    return out;
}

// ---- Captures and promotions -------------------------------------------

int captureScore(PieceType victim, PieceType attacker) { return (16 * victim - attacker) * 2; }

template <Color Us, int Offset>
MoveEntry* pawnCaptures(const Position& pos, MoveEntry* out) {
    // Offsets 7 and -9 move toward the a-file, so pawns already on it are excluded; the other
    // offsets exclude the h-file.
    constexpr Bitboard NotWrapping = (Offset == 7 || Offset == -9) ? ~FileABB : ~FileHBB;
    const Bitboard targets = pos.byColour(~Us) | pos.epSquare;
    // Capture-promotions score 64 * victim - 2 for every kind, e.g. taking a rook gives 64 * 4 - 2
    // = 254.
    for (Bitboard b = shiftBy<Offset>(pos.pieces(Us, Pawn) & NotWrapping) & targets; b;) {
        const int to = popLowest(b);
        const int from = to - Offset;
        // En passant scores 31, one above a pawn taking a pawn: (16 * 1 - 1) * 2 = 30. In
        // captureScore attacker types stay below 16, so a bigger victim always wins, e.g. pawn
        // takes queen gives 158 while queen takes pawn gives 22.
        if (squareBB(to) & pos.epSquare) *out++ = makeEntry(encodeMove(from, to, EnPassant), 31);
        else if (squareBB(to) & LastRank<Us>) out = addPromotions(out, from, to, 64 * typeOn(pos, to) - 2);
        else *out++ = makeEntry(encodeMove(from, to), captureScore(typeOn(pos, to), Pawn));
    }
    return out;
}

// Captures by the pieces on `movers` along the attack pattern of `Pattern`.
template <PieceType Pattern>
MoveEntry* pieceCaptures(const Position& pos, Bitboard movers, MoveEntry* out) {
    // Victims are the enemy of the side to move; the attacker's type is read from the board, so
    // queens passed in with bishops or rooks are scored as queens.
    const Bitboard victims = pos.byColour(~pos.sideToMove());
    for (Bitboard b = movers; b;) {
        const int from = popLowest(b);
        const PieceType attacker = typeOn(pos, from);
        for (Bitboard t = pieceAttacks<Pattern>(from, pos.occupied) & victims; t;) {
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
    // Quiet promotions join this stage at score 32, just above en passant, all four kinds alike.
    for (Bitboard b = shiftBy<Forward<Us>>(pos.pieces(Us, Pawn) & seventhRank(Us)) & ~pos.occupied; b;) {
        const int to = popLowest(b);
        out = addPromotions(out, to - Forward<Us>, to, 32);
    }
    // Queens go through both slider patterns, which together cover every queen capture.
    const Bitboard queens = pos.pieces(Us, Queen);
    out = pieceCaptures<Knight>(pos, pos.pieces(Us, Knight), out);
    out = pieceCaptures<Bishop>(pos, pos.pieces(Us, Bishop) | queens, out);
    out = pieceCaptures<Rook>(pos, pos.pieces(Us, Rook) | queens, out);
    out = pieceCaptures<King>(pos, pos.pieces(Us, King), out);
    return int(out - start);
}

// ---- Quiet moves ---------------------------------------------------------

template <Color Us, PieceType Pt>
MoveEntry* quietPieceMoves(const Position& pos, MoveEntry* out) {
    const auto& history = (*pos.historyTable)[Us][Pt];
    for (Bitboard b = pos.pieces(Us, Pt); b;) {
        const int from = popLowest(b);
        // Only empty squares; captures belong to the capture stage.
        for (Bitboard t = pieceAttacks<Pt>(from, pos.occupied) & ~pos.occupied; t;) {
            const int to = popLowest(t);
            *out++ = makeEntry(encodeMove(from, to), history[to]);
        }
    }
    return out;
}

template <Color Us>
int quietStage(const Position& pos, MoveEntry* const start) {
    MoveEntry* out = start;
    out += generateCastling(pos, Us, out);
    // Steps from the seventh rank are left out because the capture stage already produced them as
    // promotions.
    for (Bitboard b = shiftBy<Forward<Us>>(pos.pieces(Us, Pawn) & ~seventhRank(Us)) & ~pos.occupied; b;) {
        const int to = popLowest(b);
        *out++ = makeEntry(encodeMove(to - Forward<Us>, to), historyOf(pos, Us, Pawn, to));
    }
    out = quietPieceMoves<Us, Knight>(pos, out);
    out = quietPieceMoves<Us, Bishop>(pos, out);
    out = quietPieceMoves<Us, Rook>(pos, out);
    out = quietPieceMoves<Us, Queen>(pos, out);
    out = quietPieceMoves<Us, King>(pos, out);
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
            // Any pawn move onto the last rank, capture or step, becomes four promotions scored
            // 31000.
            if (mover == Pawn && (squareBB(to) & LastRank<Us>)) {
                out = addPromotions(out, from, to, 31000);
                return;
            }
            // A pawn arriving two ranks ahead can only have made a double step.
            const MoveKind kind = mover == Pawn && (to - from == 2 * Forward<Us>) ? DoubleStep : Ordinary;
            // Captures score ((8 * victim - mover) + 15000) * 2, at least 30004, e.g. knight takes
            // rook gives 30060; quiet interpositions get half the history score.
            const int score = victim ? evasionCaptureScore(victim, mover) : historyOf(pos, Us, mover, to) / 2;
            *out++ = makeEntry(encodeMove(from, to, kind), score);
        };
        if (victim) {
            // Pawns able to capture on to stand where an enemy pawn on to would attack.
            for (Bitboard b = pawnAttacksBB(~Us, squareBB(to)) & pawns; b;) add(popLowest(b), Pawn);
        } else if (const int behind = to - Forward<Us>; behind >= 0 && behind < SquareCount) {
            // An empty target is reached by a single step from behind, or, when behind is empty
            // and to lies on rank 4 for White or rank 5 for Black, by a double step from two
            // squares back; the range test keeps behind on the board.
            if (squareBB(behind) & pawns) add(behind, Pawn);
            else if ((squareBB(behind) & empty) && (squareBB(to) & (Us == White ? Rank1BB << 24 : Rank1BB << 32))) {
                const int origin = behind - Forward<Us>;
                if (squareBB(origin) & pawns) add(origin, Pawn);
            }
        }
        // Piece movers are found by attacking outward from the target with each type's pattern;
        // the king is handled by the caller.
        for (Bitboard b = pieceAttacks<Knight>(to, pos.occupied) & pos.pieces(Us, Knight); b;) add(popLowest(b), Knight);
        for (Bitboard b = pieceAttacks<Bishop>(to, pos.occupied) & pos.pieces(Us, Bishop); b;) add(popLowest(b), Bishop);
        for (Bitboard b = pieceAttacks<Rook>(to, pos.occupied) & pos.pieces(Us, Rook); b;) add(popLowest(b), Rook);
        for (Bitboard b = pieceAttacks<Queen>(to, pos.occupied) & pos.pieces(Us, Queen); b;) add(popLowest(b), Queen);
    }
    return out;
}

template <Color Us>
int evasionStage(const Position& pos, MoveEntry* const start) {
    MoveEntry* out = start;
    const int ksq = pos.kingSquare(Us);
    // kingSquare gives 64 when there is no king, and then there is nothing to evade.
    if (ksq == SquareCount) return 0;
    const Color them = ~Us;
    // A knight check cannot be blocked, so only captures of that knight (the lowest one found) are
    // generated, plus the king steps below.
    if (const Bitboard knights = knightAttacks[ksq] & pos.pieces(them, Knight)) {
        out = movesOnto<Us>(pos, squareBB(lowestSquare(knights)), out);
    } else if (const Bitboard pawns = pawnAttacksBB(Us, squareBB(ksq)) & pos.pieces(them, Pawn)) {
        out = movesOnto<Us>(pos, squareBB(lowestSquare(pawns)), out);
        // Every available en-passant capture is added at 30000, below every other evasion capture.
        if (pos.epSquare) {
            MoveEntry enPassant[2];
            const int n = generateEnPassant(pos, enPassant);
            for (int i = 0; i < n; ++i) *out++ = makeEntry(entryMove(enPassant[i]), 30000);
        }
    } else {
        const Bitboard diagonal = bishopAttacks(ksq, pos.occupied) & (pos.pieces(them, Bishop) | pos.pieces(them, Queen));
        const Bitboard straight = rookAttacks(ksq, pos.occupied) & (pos.pieces(them, Rook) | pos.pieces(them, Queen));
        // Each sliding checker gets captures onto its square and interpositions on the squares
        // between it and the king.
        for (Bitboard checkers : {diagonal, straight}) {
            for (Bitboard b = checkers; b;) {
                const int checker = popLowest(b);
                out = movesOnto<Us>(pos, squareBB(checker), out);
                out = movesOnto<Us>(pos, betweenBB[checker * 64 + ksq], out);
            }
        }
    }
    // King steps onto every adjacent square not holding an own piece, whatever the check; whether
    // the destination is attacked is not tested here.
    for (Bitboard t = kingAttacks[ksq] & ~pos.byColour(Us); t;) {
        const int to = popLowest(t);
        const PieceType victim = typeOn(pos, to);
        const int score = victim ? evasionCaptureScore(victim, King) : historyOf(pos, Us, King, to) / 2;
        *out++ = makeEntry(encodeMove(ksq, to), score);
    }
    return int(out - start);
}

// ---- Quiet checks ----------------------------------------------------------

// Quiet moves of the piece of type Pt on `from` onto `targets`, pawn steps included.
template <Color Us, PieceType Pt>
MoveEntry* quietMovesOf(const Position& pos, int from, Bitboard targets, MoveEntry* out) {
    // Knight quiet checks score 99 and all others 0, so knight checks outrank the rest.
    constexpr int Score = Pt == Knight ? 99 : 0;
    const Bitboard empty = ~pos.occupied;
    if constexpr (Pt == Pawn) {
        const int ahead = from + Forward<Us>;
        // No step onto the last rank here: promotions come from the capture stage.
        if (ahead < 0 || ahead >= SquareCount || !(squareBB(ahead) & empty) || (squareBB(ahead) & LastRank<Us>))
            return out;
        if (squareBB(ahead) & targets) *out++ = makeEntry(encodeMove(from, ahead), Score);
        const int beyond = ahead + Forward<Us>;
        // The && order keeps beyond unread unless the pawn is on its second rank, where beyond is
        // on the board; the double step only needs its destination in targets.
        if ((squareBB(from) & secondRank(Us)) && (squareBB(beyond) & empty & targets))
            *out++ = makeEntry(encodeMove(from, beyond, DoubleStep), Score);
        return out;
    } else {
        // Other pieces move only to empty squares within targets.
        for (Bitboard t = pieceAttacks<Pt>(from, pos.occupied) & empty & targets; t;)
            *out++ = makeEntry(encodeMove(from, popLowest(t)), Score);
        return out;
    }
}

// The same for whatever piece stands on `from`.
template <Color Us>
MoveEntry* quietMovesOf(const Position& pos, int from, Bitboard targets, MoveEntry* out) {
    // Anything that is not a pawn, knight or slider is treated as a king.
    switch (typeOn(pos, from)) {
        case Pawn: return quietMovesOf<Us, Pawn>(pos, from, targets, out);
        case Knight: return quietMovesOf<Us, Knight>(pos, from, targets, out);
        case Bishop: return quietMovesOf<Us, Bishop>(pos, from, targets, out);
        case Rook: return quietMovesOf<Us, Rook>(pos, from, targets, out);
        case Queen: return quietMovesOf<Us, Queen>(pos, from, targets, out);
        default: return quietMovesOf<Us, King>(pos, from, targets, out);
    }
}

// Quiet moves of Us's pieces of type Pt onto `checks`, the squares from
// which that type attacks the enemy king; a piece that already checks by
// leaving its line keeps to that line here.
template <Color Us, PieceType Pt>
MoveEntry* directChecks(const Position& pos, Bitboard checks, Bitboard blockers, const Bitboard* lineOf, MoveEntry* out) {
    for (Bitboard b = pos.pieces(Us, Pt); b;) {
        const int from = popLowest(b);
        // A discovering piece is confined to its line here because its moves off the line came
        // from the discovered-check pass; lineOf is read only for pieces in blockers, the only
        // entries ever written.
        const Bitboard targets = (squareBB(from) & blockers) ? checks & lineOf[from] : checks;
        if (targets) out = quietMovesOf<Us, Pt>(pos, from, targets, out);
    }
    return out;
}

template <Color Us>
int quietCheckStage(const Position& pos, MoveEntry* const start) {
    MoveEntry* out = start;
    const Color them = ~Us;
    const int ksq = pos.kingSquare(them);
    // No enemy king means no checks to give.
    if (ksq == SquareCount) return 0;

    // Discovered checks: a lone own piece between an own slider and the
    // enemy king checks by leaving the line. Its line is kept so the direct
    // checks below do not repeat those moves.
    Bitboard blockers = 0;
    Bitboard lineOf[SquareCount];
    // Rays are empty-board lines from the king, so these sliders aim at it whenever the path
    // clears.
    const Bitboard diagonalSliders = bishopRays[ksq] & (pos.pieces(Us, Bishop) | pos.pieces(Us, Queen));
    const Bitboard straightSliders = rookRays[ksq] & (pos.pieces(Us, Rook) | pos.pieces(Us, Queen));
    for (Bitboard b = diagonalSliders | straightSliders; b;) {
        const int slider = popLowest(b);
        const Bitboard between = betweenBB[slider * 64 + ksq];
        const Bitboard inside = between & pos.occupied;
        // Skipped unless exactly one piece stands between and it is ours: with none the slider
        // already checks, and with two or more one move cannot clear the line.
        if (!inside || (inside & (inside - 1)) || !(inside & pos.byColour(Us))) continue;
        const int blocker = lowestSquare(inside);
        blockers |= inside;
        lineOf[blocker] = between;
        // The blocker may go to any empty square off the line, which opens the slider onto the
        // king.
        out = quietMovesOf<Us>(pos, blocker, ~between, out);
    }

    // Direct checks.
    const Bitboard diagonalChecks = pieceAttacks<Bishop>(ksq, pos.occupied);
    // From the king's square, the same attack patterns give the squares where each piece type
    // would check it; the queen uses both.
    const Bitboard straightChecks = pieceAttacks<Rook>(ksq, pos.occupied);
    // Pawn checking squares are where an enemy pawn on the king square would attack. Kings are not
    // tried, since a king never gives direct check.
    out = directChecks<Us, Pawn>(pos, pawnAttacksBB(them, squareBB(ksq)), blockers, lineOf, out);
    out = directChecks<Us, Knight>(pos, pieceAttacks<Knight>(ksq, pos.occupied), blockers, lineOf, out);
    out = directChecks<Us, Bishop>(pos, diagonalChecks, blockers, lineOf, out);
    out = directChecks<Us, Rook>(pos, straightChecks, blockers, lineOf, out);
    out = directChecks<Us, Queen>(pos, diagonalChecks | straightChecks, blockers, lineOf, out);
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
