/*
 * Applies a move by copying the parent into the child and updating the copy, so the parent is
 * never touched and is linked back as previous. togglePiece flips a piece in the bitboards and
 * both XOR keys. removePiece and putPiece also adjust the material key, piece-square score, phase
 * and board, while relocatePiece moves a piece whose material stays the same. isDraw walks the
 * previous links back to look for a repeated key.
 */
#include "board/makemove.h"

#include "board/keys.h"
#include "board/piece_square.h"

namespace varnok {

namespace {

// Takes a piece off or puts it on square s in every incremental field but the
// board array and the material key.
[[gnu::always_inline]] inline void togglePiece(Position& pos, Color c, PieceType pt, int s) {
    pos.pieceBB[c][pt] ^= squareBB(s);
    // Slot 0 collects every piece of the colour and is flipped together with each type's set.
    pos.pieceBB[c][0] ^= squareBB(s);
    pos.key ^= pieceKey(c, pt, s);
    pos.pawnKingKey ^= pawnKingKey(c, pt, s);
}

void removePiece(Position& pos, int s) {
    const Piece pc = pos.board[s];
    const Color c = colorOf(pc);
    const PieceType pt = typeOf(pc);
    togglePiece(pos, c, pt, s);
    pos.materialKey -= materialConstant(c, pt, s);
    pos.pstScore -= pieceSquareTable[pc][s];
    pos.phase -= phaseWeight[pt];
    pos.board[s] = NoPiece;
}

void putPiece(Position& pos, Piece pc, int s) {
    const Color c = colorOf(pc);
    const PieceType pt = typeOf(pc);
    togglePiece(pos, c, pt, s);
    pos.materialKey += materialConstant(c, pt, s);
    pos.pstScore += pieceSquareTable[pc][s];
    pos.phase += phaseWeight[pt];
    pos.board[s] = pc;
}

// Moves a piece between two empty-or-vacated squares; material and phase stay.
[[gnu::always_inline]] inline void relocatePiece(Position& pos, int from, int to) {
    const Piece pc = pos.board[from];
    const Color c = colorOf(pc);
    const PieceType pt = typeOf(pc);
    const Bitboard fromTo = squareBB(from) | squareBB(to);
    pos.pieceBB[c][pt] ^= fromTo;
    pos.pieceBB[c][0] ^= fromTo;
    pos.key ^= pieceKey(c, pt, from) ^ pieceKey(c, pt, to);
    pos.pawnKingKey ^= pawnKingKey(c, pt, from) ^ pawnKingKey(c, pt, to);
    pos.pstScore += pieceSquareTable[pc][to] - pieceSquareTable[pc][from];
    pos.board[to] = pc;
    pos.board[from] = NoPiece;
}

}  // namespace

void makeMove(const Position& parent, Position& child, Move m) {
    child = parent;
    child.previous = &parent;
    child.movedType = NoPieceType;
    child.capturedType = NoPieceType;
    child.lastMove = m;
    child.staticEval = EvalNotComputed;
    ++child.halfmoveClock;
    ++child.ply;
    countNode(child.threadIndex);

    // The old en-passant key comes out first; a new one goes in below only after a double step.
    if (child.epSquare) {
        child.key ^= enPassantKey(lowestSquare(child.epSquare));
        child.epSquare = 0;
    }
    // XORing both side keys swaps one for the other.
    child.key ^= sideToMoveKey(White) ^ sideToMoveKey(Black);

    if (m == NullMove) {
        child.inCheck = 0;
        return;
    }

    const Color us = parent.sideToMove();
    const int from = fromSquare(m), to = toSquare(m);
    const MoveKind kind = kindOf(m);
    const Piece moving = parent.board[from];
    child.movedType = typeOf(moving);
    if (child.movedType == Pawn) child.halfmoveClock = 0;

    // A capture is taken off first, so the board then only holds the moving piece's move.
    if (const Piece victim = parent.board[to]; victim && kind != Castling) {
        child.capturedType = typeOf(victim);
        child.halfmoveClock = 0;
        removePiece(child, to);
    }
    relocatePiece(child, from, to);

    // The castling key changes only when a corner square joins the block.
    const Bitboard oldBlock = child.castleBlock;
    // Every origin and target joins the block; a king leaving e1 adds a corner, so the castling
    // key changes below.
    child.castleBlock |= squareBB(from) | squareBB(to);

    switch (kind) {
        case Castling: {
            const bool kingSide = to > from;
            // King to g1 (6) puts the corner at h1 (7) and the rook on f1; king to c1 (2) takes a1
            // (0) to d1.
            const int corner = kingSide ? to + 1 : to - 2;
            // Rights come from the FEN unchecked; only a rook actually there moves.
            if (child.board[corner] == makePiece(us, Rook)) relocatePiece(child, corner, kingSide ? to - 1 : to + 1);
            child.castleBlock |= squareBB(corner);
            break;
        }
        case EnPassant:
            // The captured pawn stands on the origin's rank and the target's file: e5 (36) taking
            // on d6 (43) removes d5 (35).
            removePiece(child, (from & ~7) | (to & 7));
            break;
        case DoubleStep: {
            // The file masks drop shifts that wrap round the board edge.
            const Bitboard beside = ((squareBB(to) << 1) & ~FileABB) | ((squareBB(to) >> 1) & ~FileHBB);
            // Only a double step beside an enemy pawn sets the en-passant square and key; e2 (12)
            // to e4 (28) gives e3 (20).
            if (beside & child.pieces(~us, Pawn)) {
                const int passed = (from + to) / 2;
                child.epSquare = squareBB(passed);
                child.key ^= enPassantKey(passed);
            }
            break;
        }
        case Ordinary:
            break;
        default:
            // A promotion swaps the pawn just moved for the new piece, so the material key, score
            // and phase follow.
            removePiece(child, to);
            putPiece(child, makePiece(us, promotedType(kind)), to);
            break;
    }
    if ((child.castleBlock ^ oldBlock) & CastleCorners) child.key ^= castleKey(oldBlock) ^ castleKey(child.castleBlock);
    child.occupied = child.byColour(White) | child.byColour(Black);
}

bool isDraw(const Position& pos) {
    if (pos.halfmoveClock >= 100) return true;
    if (pos.halfmoveClock <= 3) return false;
    const Position* earlier = pos.previous ? pos.previous->previous : nullptr;
    // Steps back two plies at a time, comparing only positions with the same side to move; a clock
    // of 6 checks 4 and 6 plies back, and a single match is a draw.
    for (int back = 4; back <= pos.halfmoveClock && earlier; back += 2) {
        earlier = earlier->previous ? earlier->previous->previous : nullptr;
        if (earlier && earlier->key == pos.key) return true;
    }
    return false;
}

}  // namespace varnok
