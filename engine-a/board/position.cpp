/*
 * Reads and writes positions as the first four FEN fields, prints moves in coordinate text, and
 * rebuilds the hash keys, piece-square sum and phase from the board. readFen clears the record,
 * fills placement, side and castling, derives check state and the scored fields from them, and
 * only then parses the en-passant field, XORing its key into the finished hash. writeFen prints a
 * castling letter only when castleBlock frees both of its squares.
 */
#include "board/position.h"

#include <cstring>

#include "board/attacks.h"
#include "board/keys.h"
#include "board/piece_square.h"

namespace varnok {

namespace {

// Indices 0 to 5 are White's letters and 6 to 11 Black's, in piece-type order, so letter % 6 + 1
// is the type.
constexpr std::string_view PieceLetters = "PNBRQKpnbrqk";
// Longer text is cut to this many characters before parsing.
constexpr int MaxFenChars = 254;

// Sets the type bitboard and the board only; the per-colour union is built after the placement
// loop.
void putPiece(Position& pos, Color c, PieceType pt, int s) {
    pos.pieceBB[c][pt] |= squareBB(s);
    pos.board[s] = makePiece(c, pt);
}

// Each castling letter frees the king's square and its rook's corner.
Bitboard castlingSquares(char letter) {
    switch (letter) {
        case 'K': return squareBB(E1) | squareBB(H1);
        case 'Q': return squareBB(E1) | squareBB(A1);
        case 'k': return squareBB(E8) | squareBB(H8);
        case 'q': return squareBB(E8) | squareBB(A8);
        default: return 0;
    }
}

std::string squareName(int s) { return {char('a' + fileOf(s)), char('1' + rankOf(s))}; }

}  // namespace

bool readFen(Position& pos, std::string_view text) {
    // Zeroing leaves epSquare, lastMove and every flag empty; the thread links then point at
    // thread 0's records.
    std::memset(static_cast<void*>(&pos), 0, sizeof pos);
    pos.historyTable = &threadRecords[0].historyTable;
    pos.threadCaches = threadRecords[0].caches;
    // With all of ranks 1 and 8 blocked there is no castling until a letter frees squares.
    pos.castleBlock = Rank1BB | Rank8BB;

    if (text.empty()) text = StartFen;
    text = text.substr(0, MaxFenChars);
    std::size_t i = 0;

    // Placement, a8 first; q counts squares in FEN order and q ^ 56 is the board square.
    for (int q = 0; i < text.size() && text[i] != ' '; ++i) {
        const char ch = text[i];
        // Digits skip squares and '/' rounds q up to a multiple of 8: after a full rank q is 8 and
        // stays 8, after '3' q is 11 and rounds to 16. A piece at q 12 lands on 12 ^ 56 = 52, e7.
        if (ch >= '0' && ch <= '9') q += ch - '0';
        else if (ch == '/') q = (q + 7) & ~7;
        else {
            const auto letter = PieceLetters.find(ch);
            // Squares beyond h1 do not exist: what a malformed text puts there is dropped.
            if (letter != std::string_view::npos && q < SquareCount)
                putPiece(pos, letter < 6 ? White : Black, PieceType(letter % 6 + 1), q ^ 56);
            // Unknown letters still use up a square.
            ++q;
        }
    }
    // Index 0 of each colour becomes the union of its six type bitboards.
    for (Color c : {White, Black})
        for (int pt = Pawn; pt <= King; ++pt) pos.pieceBB[c][0] |= pos.pieceBB[c][pt];
    pos.occupied = pos.byColour(White) | pos.byColour(Black);

    // ++i steps over the space after the placement; a missing or wrong side field fails the read.
    if (++i >= text.size() || (text[i] != 'w' && text[i] != 'b')) return false;
    // ply 1 means Black to move, since only bit 0 is read as the side.
    pos.ply = text[i] == 'b';

    // i += 2 skips the side letter and its space; '-' and unknown characters free nothing.
    for (i += 2; i < text.size() && text[i] != ' '; ++i) pos.castleBlock &= ~castlingSquares(text[i]);
    // A right whose king is not on its home square could never be played
    // soundly (make-move would move whatever stands there), so it is dropped.
    if (!(pos.pieces(White, King) & squareBB(E1))) pos.castleBlock |= squareBB(E1);
    if (!(pos.pieces(Black, King) & squareBB(E8))) pos.castleBlock |= squareBB(E8);

    // These are derived once placement, side and castling are final; epSquare is still 0 here.
    pos.inCheck = isKingAttacked(pos, pos.sideToMove());
    pos.key = computeKey(pos);
    pos.pawnKingKey = computePawnKingKey(pos);
    pos.materialKey = computeMaterialKey(pos);
    pos.pstScore = computePstScore(pos);
    pos.phase = std::uint16_t(computePhase(pos));

    while (i < text.size() && text[i] == ' ') ++i;
    if (i + 1 < text.size() && text[i] >= 'a' && text[i] <= 'h') {
        const int file = text[i] - 'a';
        // A target on rank 3 means White just double-stepped; any other rank character is read as
        // a Black step.
        const bool whiteStep = text[i + 1] == '3';
        const int from = whiteStep ? A2 + file : A7 + file;
        const int to = whiteStep ? A4 + file : A5 + file;
        // lastMove records the double step whether or not a capture turns out to be possible.
        pos.lastMove = encodeMove(from, to);
        // A capture is only offered when the field fits the side to move and
        // the enemy pawn really stands where the step ended; otherwise the
        // capture would remove a pawn that is not there.
        const Color us = pos.sideToMove();
        const bool fitsSide = whiteStep == (us == Black) && (pos.pieces(~us, Pawn) & squareBB(to));
        // Squares left and right of the stepped pawn, masked so a shift off the h- or a-file
        // cannot wrap onto the next rank.
        const Bitboard beside = ((squareBB(to) << 1) & ~FileABB) | ((squareBB(to) >> 1) & ~FileHBB);
        if (fitsSide && (beside & pos.pieces(us, Pawn))) {
            // The midpoint of from and to is the passed square, e.g. e2 (12) and e4 (28) give e3
            // (20).
            const int target = (from + to) / 2;
            pos.epSquare = squareBB(target);
            // computeKey ran with no en-passant square, so the key is adjusted here instead.
            pos.key ^= enPassantKey(target);
        }
    }
    return true;
}

std::string writeFen(const Position& pos) {
    std::string fen;
    // Ranks are written from 8 down to 1, each run of empty squares as one digit.
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const Piece pc = pos.board[rank * 8 + file];
            if (!pc) {
                ++empty;
                continue;
            }
            if (empty) fen += char('0' + empty);
            empty = 0;
            fen += PieceLetters[(colorOf(pc) == White ? 0 : 6) + typeOf(pc) - 1];
        }
        if (empty) fen += char('0' + empty);
        if (rank) fen += '/';
    }
    fen += pos.sideToMove() == White ? " w " : " b ";
    const std::size_t rightsStart = fen.size();
    // Letters are emitted in KQkq order; none at all gives "-".
    for (char letter : {'K', 'Q', 'k', 'q'})
        if (!(pos.castleBlock & castlingSquares(letter))) fen += letter;
    fen += fen.size() == rightsStart ? "- " : " ";
    const Color us = pos.sideToMove();
    // The en-passant square is printed only when a pawn of the side to move attacks it.
    if (pos.epSquare && (pawnAttacksBB(us, pos.pieces(us, Pawn)) & pos.epSquare))
        fen += squareName(lowestSquare(pos.epSquare));
    else
        fen += '-';
    return fen;
}

std::string moveText(Move m) {
    if (m == NullMove) return "0000";
    std::string text = squareName(fromSquare(m)) + squareName(toSquare(m));
    // The letter index is kind - PromoteQueen, so it maps the four consecutive kinds from
    // PromoteQueen onto q, n, r, b.
    if (isPromotion(m)) text += "qnrb"[kindOf(m) - PromoteQueen];
    return text;
}

Key computeKey(const Position& pos) {
    Key k = sideToMoveKey(pos.sideToMove()) ^ castleKey(pos.castleBlock);
    for (int s = 0; s < SquareCount; ++s)
        if (const Piece pc = pos.board[s]) k ^= pieceKey(colorOf(pc), typeOf(pc), s);
    if (pos.epSquare) k ^= enPassantKey(lowestSquare(pos.epSquare));
    return k;
}

Key computePawnKingKey(const Position& pos) {
    Key k = 0;
    for (int s = 0; s < SquareCount; ++s)
        if (const Piece pc = pos.board[s]) k ^= pawnKingKey(colorOf(pc), typeOf(pc), s);
    return k;
}

Key computeMaterialKey(const Position& pos) {
    Key k = 0;
    // Per-piece constants are added, not XORed, so the key is a plain sum over the pieces.
    for (int s = 0; s < SquareCount; ++s)
        if (const Piece pc = pos.board[s]) k += materialConstant(colorOf(pc), typeOf(pc), s);
    return k;
}

TaperedScore computePstScore(const Position& pos) {
    TaperedScore sum;
    // Entries are indexed by piece code, so colour is carried by the table entries themselves.
    for (int s = 0; s < SquareCount; ++s)
        if (const Piece pc = pos.board[s]) sum += pieceSquareTable[pc][s];
    return sum;
}

int computePhase(const Position& pos) {
    int phase = 0;
    // Pawns and kings weigh 0, so the start position sums to 96.
    for (int s = 0; s < SquareCount; ++s)
        if (const Piece pc = pos.board[s]) phase += phaseWeight[typeOf(pc)];
    return phase;
}

}  // namespace varnok
