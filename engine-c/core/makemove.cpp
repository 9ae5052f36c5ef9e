// Make and take-back. Everything incremental is computed into the next state
// record, so take-back only moves pieces and steps the stack pointer back.
#include <array>

#include "board.h"
#include "keys.h"
#include "psq.h"

namespace tovek {

namespace {

// Rights that survive a move touching the square: the king's and rooks' home
// squares clear their rights.
constexpr auto CastlingMask = [] {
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

template <Color Us>
void take_back(MoveCode m) {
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
    }
    if (const int captured = captured_of(m)) {
        Square cs = (kind & EnPassant) ? (Us == White ? to + 8 : to - 8) : to;
        board.pieces[captured] |= square_bb(cs);
        board.colours[Them] |= square_bb(cs);
        board.mailbox[cs] = Piece(captured);
    }
    if (kind & Castling) {
        RookMove r = castling_rook(to);
        shift_piece(make_piece(Us, Rook), Us, r.to, r.from);
    }
    --board.st;
}

}  // namespace

template <Color Us>
bool make(MoveCode m) {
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

    Key key = prev->key ^ CastlingKeys[prev->castling] ^ EnPassantKeys[prev->ep] ^ SideKey;
    Key pawnKey = prev->pawn_key;
    std::int32_t mg = prev->psq_mg, eg = prev->psq_eg;
    std::uint32_t material = prev->material;
    const std::uint8_t castling = prev->castling & CastlingMask[from] & CastlingMask[to];

    if (captured) {
        Square cs = (kind & EnPassant) ? (Us == White ? to + 8 : to - 8) : to;
        board.pieces[captured] ^= square_bb(cs);
        board.colours[Them] ^= square_bb(cs);
        board.mailbox[cs] = Empty;
        key ^= PieceKeys[captured][cs];
        mg -= Psq[captured][cs].mg;
        eg -= Psq[captured][cs].eg;
        material -= MaterialWeights[captured];
        if (type_of(captured) == Pawn) pawnKey ^= PieceKeys[captured][cs];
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

    st->key = key ^ CastlingKeys[castling];
    st->pawn_key = pawnKey;
    st->psq_mg = mg;
    st->psq_eg = eg;
    st->material = material;
    st->castling = castling;
    st->ep = ep;
    st->reversible = !captured && piece != OwnPawn && !(kind & Castling);
    board.st = st;

    if (square_attacked<Them>(board.king_square(Us))) {
        take_back<Us>(m);
        return false;
    }
    st->in_check = square_attacked<Us>(board.king_square(Them));
    ++node_count;
    board.side = Them;
    return true;
}

template <Color Us>
void unmake(MoveCode m) {
    take_back<Us>(m);
    board.side = Us;
}

template bool make<White>(MoveCode);
template bool make<Black>(MoveCode);
template void unmake<White>(MoveCode);
template void unmake<Black>(MoveCode);

void make_null_move() {
    StateRecord* prev = board.st;
    prev->move = NoMove;
    StateRecord* st = prev + 1;
    *st = *prev;
    st->key ^= EnPassantKeys[prev->ep] ^ SideKey;
    st->ep = 0;
    st->in_check = false;
    st->reversible = false;
    board.st = st;
    board.side = ~board.side;
    ++node_count;
}

void unmake_null_move() {
    --board.st;
    board.side = ~board.side;
}

}  // namespace tovek
