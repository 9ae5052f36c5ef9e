// The position record. Moves never change a position in place: make-move
// copies it into a new record that links back to its parent, so a search and
// the game history form one chain of plain records.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "board/bitboard.h"
#include "board/tapered_score.h"
#include "board/thread_caches.h"
#include "board/thread_records.h"
#include "board/types.h"

namespace varnok {

constexpr std::string_view StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// staticEval of a position that has not been evaluated yet.
constexpr int EvalNotComputed = 999999;

struct Position {
    // [colour][0] holds all pieces of the colour, [colour][type] one type.
    Bitboard pieceBB[ColorCount][PieceTypeCount];
    Bitboard occupied;
    Piece board[SquareCount];
    // Squares whose move (from or to) forbids castling; a FEN starts with all
    // of ranks 1 and 8 and each castling letter frees the king's and rook's square.
    Bitboard castleBlock;
    // Target square of a possible en-passant capture, or 0.
    Bitboard epSquare;
    Key key;
    Key pawnKingKey;
    Key materialKey;
    TaperedScore pstScore;
    const Position* previous;
    HistoryTable* historyTable;
    // The owning thread's evaluation, material and pawn caches.
    ThreadCaches threadCaches;
    Move lastMove;
    int staticEval;
    std::uint16_t movedType;
    std::uint16_t capturedType;
    // Plies played; bit 0 is the side to move.
    std::uint16_t ply;
    std::uint16_t inCheck;
    std::uint16_t phase;
    std::uint16_t halfmoveClock;
    // Per-path flags that only the search sets and reads.
    std::uint8_t frontierExtended;
    std::uint8_t pvParity;
    std::uint8_t reducedChild;
    std::uint8_t searchFlag;
    std::int16_t extensionBudget;
    std::uint16_t threadIndex;

    Color sideToMove() const { return Color(ply & 1); }
    Bitboard byColour(Color c) const { return pieceBB[c][0]; }
    Bitboard pieces(Color c, PieceType pt) const { return pieceBB[c][pt]; }
    // 64 when the colour has no king (only possible in a hand-made FEN).
    int kingSquare(Color c) const { return lowestSquare(pieceBB[c][King]); }
};

static_assert(std::is_trivially_copyable_v<Position>);

// Reads the first four fields of a FEN; an empty text means the start
// position. Returns false when the side-to-move field is neither "w" nor "b"
// (the caller reports it and ends the process). Placement and castling
// characters that make no sense are skipped.
bool readFen(Position& pos, std::string_view text);

// The four first FEN fields of the position.
std::string writeFen(const Position& pos);

// Coordinate text: "e2e4", "b7a8n"; the null move gives "0000".
std::string moveText(Move m);

// From-scratch builders of the keys, the piece-square sum and the phase;
// make-move keeps the same values incrementally.
Key computeKey(const Position& pos);
Key computePawnKingKey(const Position& pos);
Key computeMaterialKey(const Position& pos);
TaperedScore computePstScore(const Position& pos);
int computePhase(const Position& pos);

}  // namespace varnok
