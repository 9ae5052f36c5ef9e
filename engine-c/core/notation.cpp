/*
 * Writes a move in one of four notations, reading the moving piece from the global board. It
 * parses text by generating every move of the position and comparing each one's printed forms.
 */
#include "notation.h"

#include <cctype>

#include "board.h"
#include "movegen.h"

namespace tovek {

namespace {

void append_square(std::string& text, Square s) {
    text += char('a' + file_of(s));
    // Row 0 prints as rank 8, so the digit counts down from '8'.
    text += char('8' - row_of(s));
}

}  // namespace

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // Casting to unsigned char keeps tolower defined for bytes above 127.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string move_to_text(MoveCode m, Notation notation) {
    const Square from = from_sq(m), to = to_sq(m);
    std::string text;
    if (notation == Notation::Coordinate) {
        append_square(text, from);
        append_square(text, to);
        // Coordinate text uses a lower-case promotion letter for either side.
        if (int promoted = promotion_of(m))
            text += char(std::tolower(static_cast<unsigned char>(PieceLetters[promoted])));
        return text;
    }
    const Piece piece = board.mailbox[from];
    const bool pawn = type_of(piece) == Pawn;
    if (pawn) {
        // A pawn names only its from-file, and only when it captures.
        if (is_capture(m)) text += char('a' + file_of(from));
    } else {
        text += PieceLetters[piece];
        if (notation == Notation::FileDisambiguated) text += char('a' + file_of(from));
        if (notation == Notation::LongAlgebraic) append_square(text, from);
    }
    if (is_capture(m)) text += 'x';
    append_square(text, to);
    if (int promoted = promotion_of(m)) text += PieceLetters[promoted];
    return text;
}

MoveCode parse_move(std::string_view text) {
    MoveList list;
    generate_all(list);
    for (const MoveEntry& e : list) {
        if (equal_ignoring_case(text, move_to_text(e.move, Notation::Coordinate)) ||
            equal_ignoring_case(text, move_to_text(e.move, Notation::LongAlgebraic)))
            return e.move;
        // Ignoring case, a pawn's bxc3 equals a bishop's Bxc3; gen_all lists pawn captures first,
        // so the pawn wins when make_move accepts it.
        if (equal_ignoring_case(text, move_to_text(e.move, Notation::FileDisambiguated)) ||
            equal_ignoring_case(text, move_to_text(e.move, Notation::ShortAlgebraic))) {
            if (make_move(e.move)) {
                // Unmaking keeps parsing from changing the board.
                unmake_move(e.move);
                return e.move;
            }
        }
    }
    return NoMove;
}

}  // namespace tovek
