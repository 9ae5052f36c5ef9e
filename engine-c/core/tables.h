// Attack and geometry tables, built once by init_tables() and read-only
// afterwards: knight, king and pawn attacks, sliding attacks by magic
// multiplication, the squares between two squares, Chebyshev distance.
#pragma once

#include "types.h"

namespace tovek {

constexpr Bitboard FileABB = 0x0101010101010101ull;
constexpr Bitboard FileHBB = FileABB << 7;
constexpr Bitboard row_bb(int row) { return Bitboard{0xFF} << (8 * row); }
constexpr Bitboard file_bb(int file) { return FileABB << file; }

constexpr Square mirror_square(Square s) { return s ^ 56; }

// Rank index seen from a colour's own side: 0 = its first rank, 7 = its last.
template <Color Us>
constexpr int relative_rank(Square s) {
    return Us == White ? 7 - row_of(s) : row_of(s);
}

// One step towards the enemy for colour Us: White moves to lower squares.
template <Color Us>
constexpr Bitboard shift_forward(Bitboard b) {
    return Us == White ? b >> 8 : b << 8;
}

extern Bitboard KnightAttacks[64];
extern Bitboard KingAttacks[64];
// PawnAttacks[c][s]: the squares a pawn of colour c on s attacks. The squares
// from which a pawn of colour c attacks s are PawnAttacks[~c][s].
extern Bitboard PawnAttacks[2][64];

struct Magic {
    Bitboard mask;
    Bitboard multiplier;
    const Bitboard* attacks;  // this square's slice of the shared array
    unsigned shift;

    unsigned index(Bitboard occupied) const {
        return unsigned(((occupied & mask) * multiplier) >> shift);
    }
};

extern Magic RookMagics[64];
extern Magic BishopMagics[64];

inline Bitboard rook_attacks(Square s, Bitboard occupied) {
    const Magic& m = RookMagics[s];
    return m.attacks[m.index(occupied)];
}
inline Bitboard bishop_attacks(Square s, Bitboard occupied) {
    const Magic& m = BishopMagics[s];
    return m.attacks[m.index(occupied)];
}
inline Bitboard queen_attacks(Square s, Bitboard occupied) {
    return rook_attacks(s, occupied) | bishop_attacks(s, occupied);
}

// The squares strictly between two squares on one rook or bishop line;
// empty for squares on no common line.
extern Bitboard Between[64][64];
// The kind of line two different squares share, if any.
enum class Line : std::uint8_t { None, Rook, Bishop };
extern Line LineOf[64][64];
extern std::uint8_t Distance[64][64];

// Slider attack sets computed by stepping along the rays: the reference the
// magic tables are filled from (and checked against by the tests).
Bitboard slow_rook_attacks(Square s, Bitboard occupied);
Bitboard slow_bishop_attacks(Square s, Bitboard occupied);

void init_tables();

}  // namespace tovek
