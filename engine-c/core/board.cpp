/*
 * Sets up, writes out and reflects the process-wide board, and computes from the mailbox alone the
 * keys, piece-square sums and material signature that moves otherwise keep up incrementally.
 * set_from_fen clears everything and makes the set-up position the bottom record of the state
 * stack. It then places the pieces and keeps only the castling rights and en-passant square the
 * placement allows, before computing keys, so a position gets the same key however it is reached.
 * mirror_position rewrites the mailbox and rebuilds the sets from it.
 */
#include "board.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "keys.h"
#include "psq.h"

namespace tovek {

Board board;
std::uint64_t node_count = 0;

Bitboard attackers_to(Square s, Bitboard occupied) {
    const Bitboard* p = board.pieces;
    // A white pawn attacks s exactly when it stands where a black pawn on s would attack, hence
    // the crossed colours of PawnAttacks. Sliders are traced from s on the given occupancy, so a
    // caller can pass one with pieces removed.
    return (PawnAttacks[Black][s] & p[WhitePawn]) | (PawnAttacks[White][s] & p[BlackPawn]) |
           (KnightAttacks[s] & (p[WhiteKnight] | p[BlackKnight])) |
           (KingAttacks[s] & (p[WhiteKing] | p[BlackKing])) |
           (rook_attacks(s, occupied) &
            (p[WhiteRook] | p[BlackRook] | p[WhiteQueen] | p[BlackQueen])) |
           (bishop_attacks(s, occupied) &
            (p[WhiteBishop] | p[BlackBishop] | p[WhiteQueen] | p[BlackQueen]));
}

namespace {

// Only sets bits: the square must be empty in both sets, or the old piece's bit stays behind.
void put_piece(Piece piece, Square s) {
    board.mailbox[s] = piece;
    board.pieces[piece] |= square_bb(s);
    board.colours[color_of(piece)] |= square_bb(s);
}

// Used after the mailbox has been rewritten wholesale; the sets are cleared first because
// put_piece only ORs into them.
void rebuild_sets() {
    std::memset(board.pieces, 0, sizeof board.pieces);
    std::memset(board.colours, 0, sizeof board.colours);
    for (Square s = 0; s < 64; ++s)
        if (board.mailbox[s] != Empty) put_piece(board.mailbox[s], s);
    board.locate_king(White);
    board.locate_king(Black);
}

// Castling rights whose king or rook is not at home are dropped: making such
// a castling move would move a piece that is not there.
std::uint8_t plausible_castling(std::uint8_t rights) {
    struct Home {
        std::uint8_t right;
        Piece king, rook;
        Square kingSquare, rookSquare;
    };
    // Squares count from a8 = 0 row by row, so 60 is e1, 56 and 63 are a1 and h1, and 4, 0 and 7
    // the same squares on Black's side.
    constexpr Home homes[4] = {
        {WhiteShort, WhiteKing, WhiteRook, 60, 63},
        {WhiteLong, WhiteKing, WhiteRook, 60, 56},
        {BlackShort, BlackKing, BlackRook, 4, 7},
        {BlackLong, BlackKing, BlackRook, 4, 0},
    };
    for (const Home& h : homes)
        if (board.mailbox[h.kingSquare] != h.king || board.mailbox[h.rookSquare] != h.rook)
            rights &= std::uint8_t(~h.right);
    return rights;
}

// An en-passant square is kept only where a double step just made could have
// left it: on the right row, behind an enemy pawn, with an own pawn beside
// that pawn to take it. Anything else would let make remove a pawn that is
// not there, and would give the position another key than the same position
// reached by moves.
Square plausible_en_passant(Square s) {
    Color us = board.side;
    int row = us == White ? 2 : 5;
    // The side to move is the one capturing: White needs row 2 (the sixth rank), Black row 5.
    // Square 0 never passes this test, which is why 0 can mean none.
    if (row_of(s) != row || board.mailbox[s] != Empty) return 0;
    // Example: White to move with e6 = 20 needs a black pawn on 28 (e5) and an empty 12 (e7).
    Square pawnSquare = us == White ? s + 8 : s - 8;
    Square startSquare = us == White ? s - 8 : s + 8;
    if (board.mailbox[pawnSquare] != make_piece(~us, Pawn) || board.mailbox[startSquare] != Empty)
        return 0;
    // PawnAttacks of the other colour from s gives the squares from which our own pawns attack s.
    return (PawnAttacks[~us][s] & board.pieces_of(us, Pawn)) ? s : 0;
}

}  // namespace

void set_from_fen(std::string_view fen) {
    std::memset(board.mailbox, 0, sizeof board.mailbox);
    std::memset(board.pieces, 0, sizeof board.pieces);
    std::memset(board.colours, 0, sizeof board.colours);
    board.st = board.stack;
    StateRecord& root = *board.st;
    root = StateRecord{};

    std::size_t i = 0;
    Square s = 0;
    while (s < 64 && i < fen.size()) {
        char c = fen[i++];
        if (c == '/') continue;
        if (c >= '0' && c <= '9') {
            s += c - '0';
            continue;
        }
        // The search starts after index 0 so the Empty code never matches, and the test on c skips
        // the terminating NUL that strchr would find; an unknown character still takes up a
        // square.
        const char* letter = std::strchr(PieceLetters + 1, c);
        if (c != '\0' && letter) put_piece(Piece(letter - PieceLetters), s);
        ++s;
    }
    board.locate_king(White);
    board.locate_king(Black);
    // The fields after the placement sit at fixed offsets from its last
    // character: side at +2, castling from +4 up to the next blank.
    auto at = [&](std::size_t k) { return k < fen.size() ? fen[k] : '\0'; };
    // i is now the index just past the placement, normally the blank; anything but w or W, a
    // missing field included, gives Black.
    board.side = std::toupper(static_cast<unsigned char>(at(i + 1))) == 'W' ? White : Black;
    std::size_t k = i + 3;
    std::uint8_t rights = 0;
    for (; k < fen.size() && fen[k] != ' '; ++k) {
        switch (fen[k]) {
        case 'K': rights |= WhiteShort; break;
        case 'Q': rights |= WhiteLong; break;
        case 'k': rights |= BlackShort; break;
        case 'q': rights |= BlackLong; break;
        default: break;
        }
    }
    root.castling = plausible_castling(rights);
    // k stops on the blank after the castling field, so the en-passant square sits at k+1 and k+2;
    // a '-' leaves ep at 0. Example: e3 gives (8 - 3) * 8 + 4 = 44.
    char epFile = at(k + 1), epRank = at(k + 2);
    if (epFile >= 'a' && epFile <= 'h' && epRank >= '1' && epRank <= '8')
        root.ep = std::uint8_t(plausible_en_passant((8 - (epRank - '0')) * 8 + (epFile - 'a')));

    // Runs only after side, castling and en passant are final, since all three enter the key;
    // in_check relies on the kings located above.
    recompute_keys();
    PsqPair psq = scratch_psq();
    root.psq_mg = psq.mg;
    root.psq_eg = psq.eg;
    root.material = scratch_material();
    root.in_check = square_attacked(board.king_square(board.side), ~board.side);
}

// Writes row 0 (the eighth rank) first and only the four fields that set_from_fen reads.
std::string write_fen() {
    std::string fen;
    for (int row = 0; row < 8; ++row) {
        int emptyRun = 0;
        for (int file = 0; file < 8; ++file) {
            Piece p = board.mailbox[row * 8 + file];
            if (p == Empty) {
                ++emptyRun;
                continue;
            }
            if (emptyRun) fen += char('0' + emptyRun);
            emptyRun = 0;
            fen += PieceLetters[p];
        }
        if (emptyRun) fen += char('0' + emptyRun);
        if (row < 7) fen += '/';
    }
    fen += board.side == White ? " w " : " b ";
    std::uint8_t rights = board.st->castling;
    if (rights & WhiteShort) fen += 'K';
    if (rights & WhiteLong) fen += 'Q';
    if (rights & BlackShort) fen += 'k';
    if (rights & BlackLong) fen += 'q';
    if (!rights) fen += '-';
    fen += ' ';
    if (Square ep = board.st->ep) {
        fen += char('a' + file_of(ep));
        fen += char('8' - row_of(ep));
    } else {
        fen += '-';
    }
    return fen;
}

Key scratch_key() {
    // With no en-passant square ep is 0, so EnPassantKeys[0] is the entry for none.
    Key key = CastlingKeys[board.st->castling] ^ EnPassantKeys[board.st->ep];
    if (board.side == White) key ^= SideKey;
    for (Square s = 0; s < 64; ++s) key ^= PieceKeys[board.mailbox[s]][s];
    return key;
}

Key scratch_pawn_key() {
    Key key = 0;
    for (Square s = 0; s < 64; ++s)
        if (type_of(board.mailbox[s]) == Pawn) key ^= PieceKeys[board.mailbox[s]][s];
    return key;
}

PsqPair scratch_psq() {
    PsqPair sum{0, 0};
    for (Square s = 0; s < 64; ++s) {
        sum.mg += Psq[board.mailbox[s]][s].mg;
        sum.eg += Psq[board.mailbox[s]][s].eg;
    }
    return sum;
}

std::uint32_t scratch_material() {
    std::uint32_t material = 0;
    // The weights make the sum a MaterialTable index: a white queen against a black rook gives 1 +
    // 12 = 13.
    for (Square s = 0; s < 64; ++s) material += MaterialWeights[board.mailbox[s]];
    return material;
}

void recompute_keys() {
    board.st->key = scratch_key();
    board.st->pawn_key = scratch_pawn_key();
}

void drop_oldest_records(int keep) {
    // Example: st at stack + 9 means 10 records; keep 3 copies stack[7..9] to stack[0..2] and
    // leaves st at stack + 2. The destination lies below the source, so std::copy handles the
    // overlap.
    const int records = board.ply_from_root() + 1;
    if (keep < 1 || keep >= records) return;
    StateRecord* first = board.st - (keep - 1);
    std::copy(first, board.st + 1, board.stack);
    board.st = board.stack + (keep - 1);
}

void mirror_position() {
    for (Square s = 0; s < 32; ++s) {
        // Only the upper 32 squares are visited so each pair is swapped once.
        Piece upper = board.mailbox[s], lower = board.mailbox[mirror_square(s)];
        board.mailbox[s] = lower;
        board.mailbox[mirror_square(s)] = upper;
    }
    for (Piece& p : board.mailbox)
        if (p != Empty) p = Piece(p > 6 ? p - 6 : p + 6);
    rebuild_sets();
    board.side = ~board.side;
    StateRecord& st = *board.st;
    // Swaps the two low castling bits with the two high ones.
    st.castling = std::uint8_t(((st.castling << 2) & 0xF) | ((st.castling >> 2) & 3));
    st.ep = 0;
    // The sums are negated, while the signature is recounted because the colours have different
    // weights. in_check stays, since reflection keeps whether the side to move is in check.
    st.psq_mg = -st.psq_mg;
    st.psq_eg = -st.psq_eg;
    st.material = scratch_material();
    recompute_keys();
}

}  // namespace tovek
