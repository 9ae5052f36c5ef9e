// Core types of the board: squares, colours, piece codes, moves and move lists.
#pragma once

#include <cstdint>

namespace varnok {

using Bitboard = std::uint64_t;
using Key = std::uint64_t;

// a1 = 0, b1 = 1, ..., h8 = 63.
enum Square : std::uint8_t {
    A1, B1, C1, D1, E1, F1, G1, H1,
    A2, B2, C2, D2, E2, F2, G2, H2,
    A3, B3, C3, D3, E3, F3, G3, H3,
    A4, B4, C4, D4, E4, F4, G4, H4,
    A5, B5, C5, D5, E5, F5, G5, H5,
    A6, B6, C6, D6, E6, F6, G6, H6,
    A7, B7, C7, D7, E7, F7, G7, H7,
    A8, B8, C8, D8, E8, F8, G8, H8,
    SquareCount
};

enum Color : std::uint8_t { White, Black, ColorCount };

constexpr Color operator~(Color c) { return Color(c ^ 1); }

enum PieceType : std::uint8_t { NoPieceType, Pawn, Knight, Bishop, Rook, Queen, King, PieceTypeCount };

// A board square holds 0 when empty, 16 + type for a white piece and 8 + type
// for a black one, so bit 4 tells the colour.
using Piece = std::uint8_t;
constexpr Piece NoPiece = 0;
constexpr int PieceCodeCount = 23;

constexpr Piece makePiece(Color c, PieceType pt) { return Piece((c == White ? 16 : 8) + pt); }
constexpr PieceType typeOf(Piece pc) { return PieceType(pc & 7); }
constexpr Color colorOf(Piece pc) { return (pc & 16) ? White : Black; }

constexpr int fileOf(int s) { return s & 7; }
constexpr int rankOf(int s) { return s >> 3; }
constexpr Bitboard squareBB(int s) { return Bitboard(1) << s; }

// Move layout: bits 0-5 to-square, 6-11 from-square, 12-14 kind, 15 zero.
// The value 0 is the null move and also stands for "no move".
using Move = std::uint16_t;
constexpr Move NullMove = 0;

enum MoveKind : std::uint8_t {
    Ordinary = 0,
    DoubleStep = 1,
    EnPassant = 2,
    Castling = 3,
    PromoteQueen = 4,
    PromoteKnight = 5,
    PromoteRook = 6,
    PromoteBishop = 7,
};

constexpr Move encodeMove(int from, int to, MoveKind kind = Ordinary) {
    return Move(to | (from << 6) | (kind << 12));
}
constexpr int toSquare(Move m) { return m & 63; }
constexpr int fromSquare(Move m) { return (m >> 6) & 63; }
constexpr MoveKind kindOf(Move m) { return MoveKind(m >> 12); }
constexpr bool isPromotion(Move m) { return m >= 0x4000; }

// The piece a promotion kind creates: queen, knight, rook, bishop in kind order.
constexpr PieceType promotedType(MoveKind k) {
    constexpr PieceType types[4] = {Queen, Knight, Rook, Bishop};
    return types[k - PromoteQueen];
}

// One move-list entry: the move in the low 16 bits, a signed ordering score
// in the high 16 bits.
using MoveEntry = std::uint32_t;

constexpr MoveEntry makeEntry(Move m, int score) { return MoveEntry(m) | (MoveEntry(std::uint16_t(score)) << 16); }
constexpr Move entryMove(MoveEntry e) { return Move(e & 0xFFFF); }
constexpr int entryScore(MoveEntry e) { return std::int16_t(e >> 16); }

constexpr int MaxMoves = 256;

struct MoveList {
    MoveEntry entries[MaxMoves];
    int count = 0;
};

}  // namespace varnok
