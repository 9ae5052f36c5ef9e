// Basic types of tovek's core: squares, pieces, colours, the 32-bit move
// code and the move list.
#pragma once

#include <cstdint>

namespace tovek {

using Bitboard = std::uint64_t;
using Key = std::uint64_t;

// Square 0 is a8, 7 is h8, 56 is a1, 63 is h1: row = square / 8 counts ranks
// from the 8th down, file = square % 8 counts a..h.
using Square = int;
constexpr int SquareCount = 64;

constexpr int row_of(Square s) { return s >> 3; }
constexpr int file_of(Square s) { return s & 7; }
constexpr Bitboard square_bb(Square s) { return Bitboard{1} << s; }

// The side-to-move flag doubles as the colour index: 1 = White, 0 = Black.
enum Color : std::uint8_t { Black = 0, White = 1 };
constexpr Color operator~(Color c) { return Color(c ^ 1); }

// Piece codes: 0 empty, 1..6 White pawn..king, 7..12 Black pawn..king.
enum PieceType : std::uint8_t { NoType = 0, Pawn = 1, Knight, Bishop, Rook, Queen, King };
enum Piece : std::uint8_t {
    Empty = 0,
    WhitePawn = 1, WhiteKnight, WhiteBishop, WhiteRook, WhiteQueen, WhiteKing,
    BlackPawn = 7, BlackKnight, BlackBishop, BlackRook, BlackQueen, BlackKing,
};
constexpr int PieceCodes = 13;

constexpr Piece make_piece(Color c, PieceType t) { return Piece(c == White ? t : t + 6); }
constexpr PieceType type_of(int piece) { return PieceType(piece > 6 ? piece - 6 : piece); }
constexpr Color color_of(int piece) { return piece > 6 ? Black : White; }

// Index: piece code; ".PNBRQKpnbrqk".
inline constexpr char PieceLetters[] = ".PNBRQKpnbrqk";

// Castling-rights bits.
enum CastlingRight : std::uint8_t {
    WhiteShort = 1, WhiteLong = 2, BlackShort = 4, BlackLong = 8,
};

// MoveCode, 32 bits:
//   bits 0..7   from-square
//   bits 8..15  to-square
//   bits 16..23 kind: low four bits the promotion piece code (0 = none),
//               plus 16 castling, 32 en-passant capture, 64 pawn double step
//   bits 24..31 captured piece code (0 = none; the enemy pawn for en passant)
// The value 0 stands for no move.
using MoveCode = std::uint32_t;
constexpr MoveCode NoMove = 0;

enum MoveKind : std::uint32_t { Castling = 16, EnPassant = 32, DoubleStep = 64 };

constexpr MoveCode make_move_code(Square from, Square to, std::uint32_t kind = 0,
                                  std::uint32_t captured = 0) {
    return MoveCode(from) | MoveCode(to) << 8 | kind << 16 | captured << 24;
}
constexpr Square from_sq(MoveCode m) { return Square(m & 0xFF); }
constexpr Square to_sq(MoveCode m) { return Square(m >> 8 & 0xFF); }
constexpr std::uint32_t kind_of(MoveCode m) { return m >> 16 & 0xFF; }
constexpr int promotion_of(MoveCode m) { return int(m >> 16 & 0x0F); }
constexpr int captured_of(MoveCode m) { return int(m >> 24); }
constexpr bool is_capture(MoveCode m) { return (m >> 24) != 0; }
// Neither a capture nor a promotion: the moves that killers and history track.
constexpr bool is_quiet(MoveCode m) { return (m & 0xFF0F0000u) == 0; }

struct MoveEntry {
    MoveCode move;
    std::int32_t score;
};

// The most moves a generator can list for any placement of pieces, however
// crowded (a FEN may give a side dozens of queens). A move ends on a square
// the mover does not occupy and reaches it from the first piece along one of
// the eight lines through that square (a step, a slide, a pawn's step, double
// step or capture, castling) or by a knight's jump: at most 16 moves per
// square, and the three pawn moves onto a square of the last row count four
// times each. No piece has more than 27 moves (a queen in the centre). With n
// own pieces that is at most min(16 (64 - n) + 8 * 3 * 3, 27 n) moves.
constexpr int most_moves_of_any_position() {
    int most = 0;
    for (int n = 1; n <= 64; ++n) {
        const int byTarget = 16 * (64 - n) + 8 * 3 * 3, byPiece = 27 * n;
        const int bound = byTarget < byPiece ? byTarget : byPiece;
        if (bound > most) most = bound;
    }
    return most;
}
constexpr int MaxMoves = most_moves_of_any_position();

struct MoveList {
    MoveEntry moves[MaxMoves];
    int count = 0;

    void add(MoveCode m, std::int32_t score = 0) { moves[count++] = {m, score}; }
    void remove_at(int i) {
        for (int j = i + 1; j < count; ++j) moves[j - 1] = moves[j];
        --count;
    }
    MoveEntry* begin() { return moves; }
    MoveEntry* end() { return moves + count; }
    const MoveEntry* begin() const { return moves; }
    const MoveEntry* end() const { return moves + count; }
};

// Scores, in centipawns from the side to move's view. Mated at ply p scores
// p - Infinity; anything beyond MateBound in absolute value is a mate score.
constexpr int Infinity = 32767;
constexpr int MateBound = 32000;

}  // namespace tovek
