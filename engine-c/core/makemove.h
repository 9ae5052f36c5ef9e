// Make and take-back. Everything incremental is computed into the next state
// record, so take-back only moves pieces and steps the stack pointer back.
// Inline: they are the inner loop of the search and of perft.
#pragma once

#include <array>

#include "board.h"
#include "keys.h"
#include "psq.h"

namespace tovek {

namespace make_detail {

// Rights that survive a move touching the square: the king's and rooks' home
// squares clear their rights.
inline constexpr auto CastlingMask = [] {
    std::array<std::uint8_t, 64> mask{};
    mask.fill(0xF);
    mask[0] = 0x7;   // a8
    mask[4] = 0x3;   // e8
    mask[7] = 0xB;   // h8
    mask[56] = 0xD;  // a1
    mask[60] = 0xC;  // e1
    mask[63] = 0xE;  // h1
    return mask;
}();

// The rook's move that goes with a castling king's destination.
struct RookMove {
    Square from, to;
};
constexpr RookMove castling_rook(Square kingTo) {
    switch (kingTo) {
    case 62: return {63, 61};  // g1: h1-f1
    case 58: return {56, 59};  // c1: a1-d1
    case 6: return {7, 5};     // g8: h8-f8
    default: return {0, 3};    // c8: a8-d8
    }
}

// Moves a piece on the sets and mailbox only (take-back and the castling rook).
inline void shift_piece(Piece piece, Color c, Square from, Square to) {
    Bitboard fromTo = square_bb(from) | square_bb(to);
    board.pieces[piece] ^= fromTo;
    board.colours[c] ^= fromTo;
    board.mailbox[from] = Empty;
    board.mailbox[to] = piece;
}

// Whether a slider of colour By reaches `target` along the line from it
// through `vacated`. When only `vacated` was emptied (and squares filled),
// that line is the only one on which a new slider attack can open.
template <Color By>
inline bool uncovered_attack(Square target, Square vacated, Bitboard occupied) {
    switch (LineOf[target][vacated]) {
    case Line::Rook:
        return rook_attacks(target, occupied) &
               (board.pieces[make_piece(By, Rook)] | board.pieces[make_piece(By, Queen)]);
    case Line::Bishop:
        return bishop_attacks(target, occupied) &
               (board.pieces[make_piece(By, Bishop)] | board.pieces[make_piece(By, Queen)]);
    default:
        return false;
    }
}

// Whether `piece` of colour Us standing on `from` attacks `target`.
template <Color Us>
inline bool piece_attacks(Piece piece, Square from, Square target, Bitboard occupied) {
    Line wanted;
    switch (piece - make_piece(Us, Pawn) + Pawn) {
    case Pawn: return PawnAttacks[Us][from] & square_bb(target);
    case Knight: return KnightAttacks[from] & square_bb(target);
    case Bishop: wanted = Line::Bishop; break;
    case Rook: wanted = Line::Rook; break;
    case Queen: wanted = LineOf[from][target]; break;
    default: return false;
    }
    return wanted != Line::None && LineOf[from][target] == wanted &&
           !(Between[from][target] & occupied);
}

template <Color Us>
inline void take_back(MoveCode m) {
    constexpr Color Them = ~Us;
    const Square from = from_sq(m), to = to_sq(m);
    const std::uint32_t kind = kind_of(m);
    const Piece moved = board.mailbox[to];
    if (kind & 15) {
        constexpr Piece OwnPawn = make_piece(Us, Pawn);
        board.pieces[moved] ^= square_bb(to);
        board.pieces[OwnPawn] ^= square_bb(from);
        board.colours[Us] ^= square_bb(from) | square_bb(to);
        board.mailbox[to] = Empty;
        board.mailbox[from] = OwnPawn;
    } else {
        shift_piece(moved, Us, to, from);
        if (moved == make_piece(Us, King)) board.locate_king(Us);
    }
    if (const int captured = captured_of(m)) {
        Square cs = (kind & EnPassant) ? (Us == White ? to + 8 : to - 8) : to;
        board.pieces[captured] |= square_bb(cs);
        board.colours[Them] |= square_bb(cs);
        board.mailbox[cs] = Piece(captured);
        if (captured == make_piece(Them, King)) board.locate_king(Them);
    }
    if (kind & Castling) {
        RookMove r = castling_rook(to);
        shift_piece(make_piece(Us, Rook), Us, r.to, r.from);
    }
    --board.st;
}

}  // namespace make_detail

// Makes m for the side Us. Returns false, with the board exactly as before,
// when the move leaves Us's king attacked or the state stack is full.
template <Color Us>
[[gnu::always_inline]] inline bool make(MoveCode m) {
    using namespace make_detail;
    constexpr Color Them = ~Us;
    constexpr Piece OwnPawn = make_piece(Us, Pawn);
    StateRecord* prev = board.st;
    if (prev == board.stack + StackSize - 1) return false;
    prev->move = m;
    StateRecord* st = prev + 1;

    const Square from = from_sq(m), to = to_sq(m);
    const std::uint32_t kind = kind_of(m);
    const int captured = captured_of(m);
    const Piece piece = board.mailbox[from];

    Key key = prev->key ^ SideKey;
    if (prev->ep) key ^= EnPassantKeys[prev->ep];
    Key pawnKey = prev->pawn_key;
    std::int32_t mg = prev->psq_mg, eg = prev->psq_eg;
    std::uint32_t material = prev->material;
    const std::uint8_t castling = prev->castling & CastlingMask[from] & CastlingMask[to];
    if (castling != prev->castling) key ^= CastlingKeys[prev->castling] ^ CastlingKeys[castling];

    if (captured) {
        Square cs = (kind & EnPassant) ? (Us == White ? to + 8 : to - 8) : to;
        board.pieces[captured] ^= square_bb(cs);
        board.colours[Them] ^= square_bb(cs);
        board.mailbox[cs] = Empty;
        key ^= PieceKeys[captured][cs];
        mg -= Psq[captured][cs].mg;
        eg -= Psq[captured][cs].eg;
        material -= MaterialWeights[captured];
        if (captured == make_piece(Them, Pawn)) pawnKey ^= PieceKeys[captured][cs];
        if (captured == make_piece(Them, King)) board.locate_king(Them);
    }

    if (const int promoted = int(kind & 15)) {
        board.pieces[OwnPawn] ^= square_bb(from);
        board.pieces[promoted] ^= square_bb(to);
        board.colours[Us] ^= square_bb(from) | square_bb(to);
        board.mailbox[from] = Empty;
        board.mailbox[to] = Piece(promoted);
        key ^= PieceKeys[OwnPawn][from] ^ PieceKeys[promoted][to];
        pawnKey ^= PieceKeys[OwnPawn][from];
        mg += Psq[promoted][to].mg - Psq[OwnPawn][from].mg;
        eg += Psq[promoted][to].eg - Psq[OwnPawn][from].eg;
        material += MaterialWeights[promoted] - MaterialWeights[OwnPawn];
    } else {
        shift_piece(piece, Us, from, to);
        if (piece == make_piece(Us, King)) board.locate_king(Us);
        key ^= PieceKeys[piece][from] ^ PieceKeys[piece][to];
        mg += Psq[piece][to].mg - Psq[piece][from].mg;
        eg += Psq[piece][to].eg - Psq[piece][from].eg;
        if (piece == OwnPawn) pawnKey ^= PieceKeys[piece][from] ^ PieceKeys[piece][to];
    }

    if (kind & Castling) {
        constexpr Piece OwnRook = make_piece(Us, Rook);
        RookMove r = castling_rook(to);
        shift_piece(OwnRook, Us, r.from, r.to);
        key ^= PieceKeys[OwnRook][r.from] ^ PieceKeys[OwnRook][r.to];
        mg += Psq[OwnRook][r.to].mg - Psq[OwnRook][r.from].mg;
        eg += Psq[OwnRook][r.to].eg - Psq[OwnRook][r.from].eg;
    }

    // The skipped square counts only when an enemy pawn can take on it.
    std::uint8_t ep = 0;
    if (kind & DoubleStep) {
        Square skipped = (from + to) / 2;
        if (PawnAttacks[Us][skipped] & board.pieces[make_piece(Them, Pawn)]) {
            ep = std::uint8_t(skipped);
            key ^= EnPassantKeys[skipped];
        }
    }

    st->key = key;
    st->pawn_key = pawnKey;
    st->psq_mg = mg;
    st->psq_eg = eg;
    st->material = material;
    st->castling = castling;
    st->ep = ep;
    st->reversible = !captured && piece != OwnPawn && !(kind & Castling);
    board.st = st;

    // The side to move never stands in check from the side that just moved,
    // so a move out of no check can only expose its king along the line
    // through the square it left (a king's or en-passant move aside), and it
    // gives check from its destination or along the line through the square
    // it left (castling and en passant move a second piece).
    const Bitboard occupied = board.occupied();
    const bool exposed =
        prev->in_check || (kind & EnPassant) || piece == make_piece(Us, King)
            ? square_attacked<Them>(board.king_square(Us), occupied)
            : uncovered_attack<Them>(board.king_square(Us), from, occupied);
    if (exposed) {
        take_back<Us>(m);
        return false;
    }
    const Square enemyKing = board.king_square(Them);
    if (kind & (Castling | EnPassant)) {
        st->in_check = square_attacked<Us>(enemyKing, occupied);
    } else {
        const Piece placed = (kind & 15) ? Piece(kind & 15) : piece;
        st->in_check = piece_attacks<Us>(placed, to, enemyKing, occupied) ||
                       uncovered_attack<Us>(enemyKing, from, occupied);
    }
    ++node_count;
    board.side = Them;
    return true;
}

// Takes back m, made by Us.
template <Color Us>
inline void unmake(MoveCode m) {
    using namespace make_detail;
    take_back<Us>(m);
    board.side = Us;
}

inline bool make_move(MoveCode m) {
    return board.side == White ? make<White>(m) : make<Black>(m);
}
// Takes back m, which must be the move last made.
inline void unmake_move(MoveCode m) {
    if (board.side == White) unmake<Black>(m);
    else unmake<White>(m);
}

}  // namespace tovek
