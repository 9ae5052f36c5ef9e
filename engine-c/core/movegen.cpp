/*
 * Builds pseudo-legal move lists for the side to move from the global board's bitboards and
 * mailbox, and tests single moves for pseudo-legality. Each public wrapper runs a White or Black
 * instance of a template. The templates share the pawn geometry, a few appenders that turn target
 * sets into move codes with the captured piece read from the mailbox, and the castling generator.
 * Appenders pop the lowest square first, which fixes the order in which moves enter a list.
 * move_is_valid repeats, for one move, the tests a generator would make, and it reuses the
 * castling generator.
 */
#include "movegen.h"

#include "board.h"
#include "history.h"

namespace tovek {

namespace {

// Pawn geometry of one colour. "Diagonal A" changes the square number by 7
// (towards the h-file for White, the a-file for Black), "diagonal B" by 9.
template <Color Us>
struct PawnGeometry {
    // Row 0 prints as rank 8 (see append_square in notation), so White advances towards lower
    // square numbers.
    static constexpr int Up = Us == White ? -8 : 8;
    static constexpr int UpA = Us == White ? -7 : 7;
    static constexpr int UpB = Us == White ? -9 : 9;
    static constexpr Bitboard LastRow = row_bb(Us == White ? 0 : 7);
    static constexpr Bitboard SeventhRow = row_bb(Us == White ? 1 : 6);
    static constexpr Bitboard SecondRow = row_bb(Us == White ? 6 : 1);
    // Single-step destinations from which a double step continues.
    static constexpr Bitboard ThirdRow = row_bb(Us == White ? 5 : 2);

    // The file mask drops bits that wrapped onto the other edge: for White, a pawn on the h-file
    // shifted by 7 would otherwise land on the a-file one row up.
    static Bitboard capture_a(Bitboard b) {
        return Us == White ? (b >> 7) & ~FileABB : (b << 7) & ~FileHBB;
    }
    static Bitboard capture_b(Bitboard b) {
        return Us == White ? (b >> 9) & ~FileHBB : (b << 9) & ~FileABB;
    }
};

inline void add_targets(MoveList& list, Square from, Bitboard targets) {
    while (targets) {
        Square to = pop_lsb(targets);
        // The captured field is whatever the mailbox holds at the destination, so one call yields
        // both quiet moves and captures.
        list.add(make_move_code(from, to, 0, board.mailbox[to]));
    }
}

template <Color Us>
inline void add_promotions(MoveList& list, Square from, Square to, bool underPromotions) {
    // With underPromotions false only the queen move is added; generate_captures and
    // generate_evasions pass false, so their lists hold no under-promotion.
    const std::uint32_t captured = board.mailbox[to];
    list.add(make_move_code(from, to, make_piece(Us, Queen), captured));
    if (!underPromotions) return;
    list.add(make_move_code(from, to, make_piece(Us, Rook), captured));
    list.add(make_move_code(from, to, make_piece(Us, Knight), captured));
    list.add(make_move_code(from, to, make_piece(Us, Bishop), captured));
}

// Pawn moves onto `dests`, each coming from `delta` squares back; moves onto
// the last row become promotions.
template <Color Us>
inline void add_pawn_moves(MoveList& list, Bitboard dests, int delta, bool underPromotions,
                           std::uint32_t kind = 0) {
    using G = PawnGeometry<Us>;
    while (dests) {
        Square to = pop_lsb(dests);
        // delta is the shift that produced the destinations, so subtracting it recovers the pawn:
        // a White capture_a target 45 with delta -7 gives from 52.
        Square from = to - delta;
        if (square_bb(to) & G::LastRow) add_promotions<Us>(list, from, to, underPromotions);
        else list.add(make_move_code(from, to, kind, board.mailbox[to]));
    }
}

template <Color Us>
void add_en_passant(MoveList& list) {
    const Square ep = board.st->ep;
    // Square 0 stands for no en-passant square.
    if (!ep) return;
    // An enemy pawn on ep attacks exactly the squares from which our pawns attack ep, so this
    // finds every pawn that can take.
    Bitboard takers = PawnAttacks[~Us][ep] & board.pieces_of(Us, Pawn);
    while (takers)
        list.add(make_move_code(pop_lsb(takers), ep, EnPassant, make_piece(~Us, Pawn)));
}

// Each piece of `set`, lowest square first, onto `allowed` squares it attacks.
template <PieceType Type>
void add_piece_moves(MoveList& list, Bitboard set, Bitboard allowed) {
    // Occupancy is read once; slider rays stop at the first piece of either colour, and callers
    // use allowed to exclude own pieces or to restrict to targets.
    const Bitboard occupied = board.occupied();
    while (set) {
        Square from = pop_lsb(set);
        Bitboard attacks = Type == Knight   ? KnightAttacks[from]
                           : Type == Bishop ? bishop_attacks(from, occupied)
                           : Type == Rook   ? rook_attacks(from, occupied)
                           : Type == Queen  ? queen_attacks(from, occupied)
                                            : KingAttacks[from];
        add_targets(list, from, attacks & allowed);
    }
}

template <Color Us>
void add_castling(MoveList& list) {
    constexpr Color Them = ~Us;
    constexpr std::uint8_t Short = Us == White ? WhiteShort : BlackShort;
    constexpr std::uint8_t Long = Us == White ? WhiteLong : BlackLong;
    constexpr Square King = Us == White ? 60 : 4;
    const std::uint8_t rights = board.st->castling;
    // No castling is generated while in check, so the king's own square needs no attack test
    // below.
    if (!(rights & (Short | Long)) || board.st->in_check) return;
    const Bitboard occupied = board.occupied();
    // Short castling needs the two squares towards the h-file empty and unattacked; the second of
    // them is the king's destination.
    if ((rights & Short) && !(occupied & (square_bb(King + 1) | square_bb(King + 2))) &&
        !square_attacked<Them>(King + 1) && !square_attacked<Them>(King + 2))
        list.add(make_move_code(King, King + 2, Castling));
    // Long castling needs three empty squares, but only the two the king crosses or lands on must
    // be unattacked; the third, next to the rook, may be attacked.
    if ((rights & Long) &&
        !(occupied & (square_bb(King - 1) | square_bb(King - 2) | square_bb(King - 3))) &&
        !square_attacked<Them>(King - 1) && !square_attacked<Them>(King - 2))
        list.add(make_move_code(King, King - 2, Castling));
}

template <Color Us>
void gen_all(MoveList& list) {
    using G = PawnGeometry<Us>;
    const Bitboard pawns = board.pieces_of(Us, Pawn);
    const Bitboard enemies = board.colours[~Us];
    const Bitboard empty = ~board.occupied();
    const Bitboard own = board.colours[Us];

    add_en_passant<Us>(list);
    add_pawn_moves<Us>(list, G::capture_a(pawns) & enemies, G::UpA, true);
    add_pawn_moves<Us>(list, G::capture_b(pawns) & enemies, G::UpB, true);
    // A double step is a single step from the third row onto another empty square, so a blocked
    // first square rules it out.
    const Bitboard single = shift_forward<Us>(pawns) & empty;
    add_pawn_moves<Us>(list, shift_forward<Us>(single & G::ThirdRow) & empty, 2 * G::Up, false,
                       DoubleStep);
    add_pawn_moves<Us>(list, single, G::Up, true);

    // Queens join both slider passes, so each queen's diagonal moves enter the list before its
    // straight ones.
    const Bitboard queens = board.pieces_of(Us, Queen);
    add_piece_moves<Knight>(list, board.pieces_of(Us, Knight), ~own);
    add_piece_moves<Bishop>(list, board.pieces_of(Us, Bishop) | queens, ~own);
    add_piece_moves<Rook>(list, board.pieces_of(Us, Rook) | queens, ~own);
    add_castling<Us>(list);
    add_piece_moves<King>(list, board.pieces_of(Us, King), ~own);
}

template <Color Us>
void gen_captures(MoveList& list, Bitboard targets) {
    using G = PawnGeometry<Us>;
    const Bitboard pawns = board.pieces_of(Us, Pawn);
    // Seventh-row pawns are split off because their pushes are promotions, which belong in this
    // list whether or not the destination is a target.
    const Bitboard promoting = pawns & G::SeventhRow;
    const Bitboard others = pawns & ~G::SeventhRow;

    // The push is tested against all occupancy, not targets, so the queen promotion is generated
    // even when targets is empty.
    add_pawn_moves<Us>(list, shift_forward<Us>(promoting) & ~board.occupied(), G::Up, false);
    add_pawn_moves<Us>(list, G::capture_a(promoting) & targets, G::UpA, false);
    add_pawn_moves<Us>(list, G::capture_b(promoting) & targets, G::UpB, false);
    add_pawn_moves<Us>(list, G::capture_a(others) & targets, G::UpA, false);
    add_pawn_moves<Us>(list, G::capture_b(others) & targets, G::UpB, false);
    // En passant takes a pawn that is not on the destination: it counts as a
    // target when that pawn's square is one.
    if (Square ep = board.st->ep; ep && (targets & square_bb(ep - G::Up))) add_en_passant<Us>(list);

    add_piece_moves<Knight>(list, board.pieces_of(Us, Knight), targets);
    add_piece_moves<Bishop>(list, board.pieces_of(Us, Bishop), targets);
    add_piece_moves<Rook>(list, board.pieces_of(Us, Rook), targets);
    add_piece_moves<Queen>(list, board.pieces_of(Us, Queen), targets);
    // King captures are not tested for defended targets; like the rest of the list they are only
    // pseudo-legal.
    add_piece_moves<King>(list, board.pieces_of(Us, King), targets);
}

template <Color Us>
void gen_quiets(MoveList& list) {
    using G = PawnGeometry<Us>;
    const Bitboard empty = ~board.occupied();
    // Only the entries this call appends are scored, so entries already in the list keep their
    // scores.
    const int first = list.count;
    add_castling<Us>(list);

    // Pushes onto the last row are left out; gen_captures adds the queen promotion push.
    Bitboard single = shift_forward<Us>(board.pieces_of(Us, Pawn)) & empty & ~G::LastRow;
    while (single) {
        Square to = pop_lsb(single);
        list.add(make_move_code(to - G::Up, to));
        // Each pawn's double step follows its single step and is tested from the single-step
        // square, so no second shift is needed.
        if ((square_bb(to) & G::ThirdRow) && (empty & square_bb(to + G::Up)))
            list.add(make_move_code(to - G::Up, to + G::Up, DoubleStep));
    }
    add_piece_moves<Knight>(list, board.pieces_of(Us, Knight), empty);
    add_piece_moves<Bishop>(list, board.pieces_of(Us, Bishop), empty);
    add_piece_moves<Rook>(list, board.pieces_of(Us, Rook), empty);
    add_piece_moves<Queen>(list, board.pieces_of(Us, Queen), empty);
    add_piece_moves<King>(list, board.pieces_of(Us, King), empty);

    for (int i = first; i < list.count; ++i) {
        MoveEntry& e = list.moves[i];
        // History is indexed by the moving piece code from the mailbox and by the destination
        // square.
        e.score = History[board.mailbox[from_sq(e.move)]][to_sq(e.move)];
    }
}

template <Color Us>
void gen_evasions(MoveList& list) {
    using G = PawnGeometry<Us>;
    constexpr Color Them = ~Us;
    const Square king = board.king_square(Us);
    const Bitboard occupied = board.occupied();
    const Bitboard checkers = attackers_to(king, occupied) & board.colours[Them];

    // A slider's ray goes on through the king's square: without the king on
    // the board, the squares behind it count as attacked.
    const Bitboard withoutKing = occupied ^ square_bb(king);
    // King steps come first, each tested on its own, including captures of a checker.
    Bitboard steps = KingAttacks[king] & ~board.colours[Us];
    while (steps) {
        Square to = pop_lsb(steps);
        // Example: a rook on a1 checking a king on e1 also hits f1 once the king is lifted, so the
        // step to f1 is rejected.
        if (!square_attacked<Them>(to, withoutKing))
            list.add(make_move_code(king, to, 0, board.mailbox[to]));
    }
    // In double check only king moves can answer, so everything else is skipped.
    if (more_than_one(checkers)) return;

    const Square checker = lsb(checkers);
    // Between gives the squares between king and checker; outside king moves, only moves onto
    // these or onto the checker itself are generated.
    const Bitboard block = Between[king][checker];
    const Bitboard pawns = board.pieces_of(Us, Pawn);
    add_pawn_moves<Us>(list, G::capture_a(pawns) & checkers, G::UpA, false);
    add_pawn_moves<Us>(list, G::capture_b(pawns) & checkers, G::UpB, false);
    // En passant can answer only a check by the pawn that just double-stepped, which stands at ep
    // - Up.
    if (Square ep = board.st->ep; ep && checker == ep - G::Up) add_en_passant<Us>(list);
    const Bitboard single = shift_forward<Us>(pawns) & ~occupied;
    // Pushes never capture, so they count only when they land on a blocking square.
    add_pawn_moves<Us>(list, single & block, G::Up, false);
    add_pawn_moves<Us>(list, shift_forward<Us>(single & G::ThirdRow) & ~occupied & block,
                       2 * G::Up, false, DoubleStep);

    // The king is left out of the piece passes because its steps were generated above.
    const Bitboard allowed = checkers | block;
    const Bitboard queens = board.pieces_of(Us, Queen);
    add_piece_moves<Knight>(list, board.pieces_of(Us, Knight), allowed);
    add_piece_moves<Bishop>(list, board.pieces_of(Us, Bishop) | queens, allowed);
    add_piece_moves<Rook>(list, board.pieces_of(Us, Rook) | queens, allowed);
}

// Own pieces standing alone between an own slider and the enemy king: moving
// one off that line uncovers a check. `lines` receives, per such piece, the
// squares of its line (moves there uncover nothing).
template <Color Us>
Bitboard discoverers(Square enemyKing, Bitboard (&lines)[64]) {
    const Bitboard occupied = board.occupied();
    const Bitboard rookLike = board.pieces_of(Us, Rook) | board.pieces_of(Us, Queen);
    const Bitboard bishopLike = board.pieces_of(Us, Bishop) | board.pieces_of(Us, Queen);
    // Empty-board rays from the enemy king find every own slider on a shared line, whatever stands
    // between them.
    Bitboard sliders = (rook_attacks(enemyKing, 0) & rookLike) |
                       (bishop_attacks(enemyKing, 0) & bishopLike);
    Bitboard result = 0;
    while (sliders) {
        Square slider = pop_lsb(sliders);
        Bitboard between = Between[enemyKing][slider] & occupied;
        // The line must hold exactly one piece and it must be ours; an enemy blocker, or two
        // pieces, cannot be uncovered by one move.
        if (between && !more_than_one(between) && (between & board.colours[Us])) {
            result |= between;
            // Only entries for squares in the result are written, and gen_quiet_checks reads no
            // others; a piece on two such lines keeps the line of the slider popped last.
            lines[lsb(between)] = Between[enemyKing][slider];
        }
    }
    return result;
}

template <Color Us>
void gen_quiet_checks(MoveList& list) {
    using G = PawnGeometry<Us>;
    const Square enemyKing = board.king_square(~Us);
    const Bitboard occupied = board.occupied();
    const Bitboard empty = ~occupied;
    Bitboard lines[64];
    const Bitboard uncovering = discoverers<Us>(enemyKing, lines);
    // The empty squares a bishop or rook checks from are those the enemy king itself sees along
    // the same lines at the current occupancy.
    const Bitboard bishopChecks = bishop_attacks(enemyKing, occupied) & empty;
    const Bitboard rookChecks = rook_attacks(enemyKing, occupied) & empty;

    // Discovering pieces are left out of the direct checks because each of their off-line moves is
    // generated below anyway.
    add_piece_moves<Knight>(list, board.pieces_of(Us, Knight) & ~uncovering,
                            KnightAttacks[enemyKing] & empty);
    add_piece_moves<Bishop>(list, board.pieces_of(Us, Bishop) & ~uncovering, bishopChecks);
    add_piece_moves<Rook>(list, board.pieces_of(Us, Rook) & ~uncovering, rookChecks);
    add_piece_moves<Queen>(list, board.pieces_of(Us, Queen) & ~uncovering,
                           bishopChecks | rookChecks);

    // PawnAttacks of the other colour from the king gives the squares from which one of our pawns
    // attacks it; last-row squares, which would be promotions, are excluded.
    const Bitboard pawnChecks = PawnAttacks[~Us][enemyKing] & empty & ~G::LastRow;
    const Bitboard single = shift_forward<Us>(board.pieces_of(Us, Pawn) & ~uncovering) & empty;
    add_pawn_moves<Us>(list, single & pawnChecks, G::Up, false);
    add_pawn_moves<Us>(list, shift_forward<Us>(single & G::ThirdRow) & pawnChecks, 2 * G::Up,
                       false, DoubleStep);

    Bitboard pieces = uncovering;
    while (pieces) {
        Square from = pop_lsb(pieces);
        // Every move of a discoverer onto an empty square off its line uncovers the slider's
        // check; moves onto the line are not generated.
        const Bitboard offLine = empty & ~lines[from];
        switch (type_of(board.mailbox[from])) {
        case Pawn: {
            Square to = from + G::Up;
            // If the square ahead is occupied, on the line, or on the last row, no push is added,
            // and the double step is skipped too.
            if (!(offLine & square_bb(to)) || (square_bb(to) & G::LastRow)) break;
            list.add(make_move_code(from, to));
            if ((square_bb(to) & G::ThirdRow) && (offLine & square_bb(to + G::Up)))
                list.add(make_move_code(from, to + G::Up, DoubleStep));
            break;
        }
        case Knight: add_targets(list, from, KnightAttacks[from] & offLine); break;
        case Bishop: add_targets(list, from, bishop_attacks(from, occupied) & offLine); break;
        case Rook: add_targets(list, from, rook_attacks(from, occupied) & offLine); break;
        case Queen: add_targets(list, from, queen_attacks(from, occupied) & offLine); break;
        // The remaining type is the king, which steps to any empty neighbour off the line.
        default: add_targets(list, from, KingAttacks[from] & offLine); break;
        }
    }
}

template <Color Us>
bool castling_is_valid(MoveCode m) {
    // Castling is tested by regenerating the current castling moves and comparing codes, so the
    // rights, emptiness and attack tests live only in add_castling.
    MoveList castles;
    add_castling<Us>(castles);
    for (const MoveEntry& e : castles)
        if (e.move == m) return true;
    return false;
}

template <Color Us>
bool pawn_move_is_valid(MoveCode m) {
    using G = PawnGeometry<Us>;
    const Square from = from_sq(m), to = to_sq(m);
    const std::uint32_t kind = kind_of(m);
    const int promoted = promotion_of(m);
    if (kind & Castling) return false;
    const bool lastRow = square_bb(to) & G::LastRow;
    // A pawn move promotes exactly when it reaches the last row.
    if (lastRow != (promoted != 0)) return false;
    // Promotion codes must lie in the range from our knight code to our queen code.
    if (promoted && (promoted < make_piece(Us, Knight) || promoted > make_piece(Us, Queen)))
        return false;
    const bool diagonal = PawnAttacks[Us][from] & square_bb(to);
    // En passant must go diagonally onto the current, non-zero ep square and record an enemy pawn
    // as captured.
    if (kind & EnPassant)
        return to == board.st->ep && to != 0 && diagonal && captured_of(m) == make_piece(~Us, Pawn);
    // is_valid has already matched the destination against the captured field, so a capture needs
    // only the diagonal direction.
    if (captured_of(m)) return diagonal && !(kind & DoubleStep);
    // The square passed over must be empty; the destination was already compared with the zero
    // captured field.
    if (kind & DoubleStep)
        return (square_bb(from) & G::SecondRow) && to == from + 2 * G::Up &&
               board.mailbox[from + G::Up] == Empty;
    // A plain move only steps straight ahead, which also rejects a diagonal step that captures
    // nothing.
    return to == from + G::Up;
}

template <Color Us>
bool is_valid(MoveCode m) {
    const Square from = from_sq(m), to = to_sq(m);
    // Range is tested first because from and to index the mailbox and attack tables below.
    if (from > 63 || to > 63) return false;
    const Piece piece = board.mailbox[from];
    if (piece == Empty || color_of(piece) != Us) return false;
    const int captured = captured_of(m);
    if (captured > BlackKing || (captured && color_of(captured) == Us)) return false;
    // The captured field names what stands on the destination; en passant's
    // destination is empty, its pawn standing behind it.
    if (board.mailbox[to] != ((kind_of(m) & EnPassant) ? Empty : captured)) return false;

    const PieceType type = type_of(piece);
    if (type == Pawn) return pawn_move_is_valid<Us>(m);
    // A non-pawn move carries no flag but Castling, so a DoubleStep or EnPassant flag on a knight
    // move is rejected.
    if (kind_of(m) & ~std::uint32_t(Castling)) return false;
    if (kind_of(m) & Castling) return type == King && castling_is_valid<Us>(m);
    const Bitboard occupied = board.occupied();
    Bitboard attacks = type == Knight   ? KnightAttacks[from]
                       : type == Bishop ? bishop_attacks(from, occupied)
                       : type == Rook   ? rook_attacks(from, occupied)
                       : type == Queen  ? queen_attacks(from, occupied)
                                        : KingAttacks[from];
    // The destination's contents were checked above; only reachability on the current occupancy
    // remains.
    return attacks & square_bb(to);
}

}  // namespace

// Each wrapper reads board.side once; the list describes the global board as it stands at the
// call.
void generate_all(MoveList& list) {
    board.side == White ? gen_all<White>(list) : gen_all<Black>(list);
}
void generate_captures(MoveList& list, Bitboard targets) {
    board.side == White ? gen_captures<White>(list, targets) : gen_captures<Black>(list, targets);
}
void generate_quiets(MoveList& list) {
    board.side == White ? gen_quiets<White>(list) : gen_quiets<Black>(list);
}
void generate_evasions(MoveList& list) {
    board.side == White ? gen_evasions<White>(list) : gen_evasions<Black>(list);
}
void generate_quiet_checks(MoveList& list) {
    board.side == White ? gen_quiet_checks<White>(list) : gen_quiet_checks<Black>(list);
}
bool move_is_valid(MoveCode m) {
    return board.side == White ? is_valid<White>(m) : is_valid<Black>(m);
}

}  // namespace tovek
