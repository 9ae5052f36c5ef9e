// The one position of the process: a mailbox and twelve piece sets side by
// side, and a stack of per-ply state records carrying everything incremental.
#pragma once

#include <string>
#include <string_view>

#include "bitops.h"
#include "psq.h"
#include "tables.h"
#include "types.h"

namespace tovek {

struct StateRecord {
    Key key;                  // Zobrist key of the position
    Key pawn_key;             // over the pawns of both sides only
    std::int32_t psq_mg;      // piece-square sums, White minus Black, 1/32 cp
    std::int32_t psq_eg;
    MoveCode killer1;         // the search's killers for this ply
    MoveCode killer2;
    std::uint32_t material;   // material signature (see MaterialWeights)
    std::uint8_t castling;    // CastlingRight bits
    std::uint8_t ep;          // en-passant square, 0 = none
    bool in_check;            // the side to move is in check
    bool reversible;          // the move into this position can recur
    MoveCode move;            // the move made from this position
    std::int16_t static_eval; // stored by the search
};

// The material signature is a mixed-radix number: queens base 2, rooks,
// bishops and knights base 3, pawns base 9, White before Black.
inline constexpr std::uint32_t MaterialWeights[PieceCodes] = {
    0, 2916, 324, 36, 4, 1, 0, 26244, 972, 108, 12, 2, 0,
};

// The whole game since the last set-up plus the deepest search line must fit.
constexpr int StackSize = 1280;

struct Board {
    Piece mailbox[64];
    Bitboard pieces[PieceCodes];  // index 0 stays empty
    Bitboard colours[2];          // by Color
    Color side;
    Square kings[2];              // by Color: the lowest square of its king set
    StateRecord* st;              // the current record
    StateRecord stack[StackSize]; // stack[0] is the record of the set-up position

    Bitboard occupied() const { return colours[White] | colours[Black]; }
    Bitboard pieces_of(Color c, PieceType t) const { return pieces[make_piece(c, t)]; }
    Square king_square(Color c) const { return kings[c]; }
    // Keeps kings[c] in step with the king set.
    void locate_king(Color c) { kings[c] = lsb(pieces[make_piece(c, King)]); }
    int ply_from_root() const { return int(st - stack); }
};

extern Board board;

// Incremented by every accepted move and every null move.
extern std::uint64_t node_count;

inline constexpr char StartFen[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

void set_from_fen(std::string_view fen);
std::string write_fen();

template <Color By>
inline bool square_attacked(Square s, Bitboard occupied) {
    const Bitboard* p = board.pieces;
    constexpr int base = By == White ? 0 : 6;
    return (PawnAttacks[~By][s] & p[base + Pawn]) || (KnightAttacks[s] & p[base + Knight]) ||
           (KingAttacks[s] & p[base + King]) ||
           (rook_attacks(s, occupied) & (p[base + Rook] | p[base + Queen])) ||
           (bishop_attacks(s, occupied) & (p[base + Bishop] | p[base + Queen]));
}
template <Color By>
inline bool square_attacked(Square s) {
    return square_attacked<By>(s, board.occupied());
}
inline bool square_attacked(Square s, Color by) {
    return by == White ? square_attacked<White>(s) : square_attacked<Black>(s);
}
// Every piece of either colour attacking s on the given occupancy.
Bitboard attackers_to(Square s, Bitboard occupied);

void make_null_move();
void unmake_null_move();

// Keys, sums and signature computed from the board alone.
Key scratch_key();
Key scratch_pawn_key();
PsqPair scratch_psq();
std::uint32_t scratch_material();

void recompute_keys();
// Keeps only the newest `keep` records of the state stack, the current one
// last, as its new bottom: a long game then leaves room for the search. The
// moves before them can no longer be taken back, and the rules that look back
// (repetition, fifty moves) see only the kept records.
void drop_oldest_records(int keep);
// Reflects the position top to bottom with colours exchanged. Only for
// positions without an en-passant square.
void mirror_position();

}  // namespace tovek

// Make and take back, inline for the search and perft.
#include "makemove.h"
