// Bitbase positions: the material name, the position descriptor, the bit
// number of a position (its index, with the board's symmetries folded away and
// en passant, captured pieces and pending promotions encoded on squares no
// ordinary piece can use) and the position of a bit number.
#pragma once

#include <cstdint>

namespace halveric {

inline constexpr int MaxBitbaseSteine = 5;
// A piece kind with this added is a piece captured by the last move.
inline constexpr int Geschlagen = 8;
// The letter of each piece kind 0..6 in material names.
inline constexpr char Figurenbuchstaben[] = "-BSLTDK";

struct Bitbasestein_t {
    std::uint8_t art;    // 1 pawn .. 6 king, + Geschlagen when captured
    std::uint8_t feld;   // a8 = 0 .. h1 = 63
    std::uint8_t farbe;  // 0 White, 1 Black
};

// A position as the bitbases see it. The pieces stand in name order: White's
// king, White's other pieces from queen down to pawn, then Black's likewise.
struct Bitbasestellung_t {
    int amZug = 0;
    int weiss = 0, schwarz = 0, gesamt = 0;  // piece counts, kings included
    bool mitBauern = false;                  // the material has pawns (also captured ones)
    int epFeld = 0;                          // the engine's en-passant square, 0 = none
    Bitbasestein_t steine[MaxBitbaseSteine] = {};
    char name[8] = {};
    bool gleicheArten = false;  // some side has two pieces of one kind

    bool geschlagen(int i) const { return steine[i].art > Geschlagen; }
    int art(int i) const { return steine[i].art & 7; }
};

// Sets up the material of a name such as KDK or KTBKT (pieces unplaced).
// False unless each side is a king followed by its pieces from queen down to
// pawn, with three to five pieces in all.
bool materialAusName(const char* name, Bitbasestellung_t& d);

// Puts the pieces into name order and sets the counts and the name from them.
void ordneNachName(Bitbasestellung_t& d);

// Number of bit numbers of the material: 20 * 64^(c-1) without pawns, 64^c with.
std::uint64_t anzahlStellungen(const Bitbasestellung_t& d);

// The bit number of a position. Every position has exactly one; the positions
// that the board's symmetries make alike share it.
std::uint64_t bitbase_index(const Bitbasestellung_t& d);

// The position a bit number stands for, in the orientation the index uses;
// `d` holds the material already.
// False when the number cannot be the index of a position: markers that
// disagree, more than one captured piece, a captured king. The caller still
// has to test legality and whether bitbase_index gives the number back.
bool stellungAusIndex(std::uint64_t index, Bitbasestellung_t& d);

// The colour-swapped position: Black's pieces first, squares mirrored top to
// bottom, the other side to move (the bitbase of KKD answers for KDK's Black).
Bitbasestellung_t farbvertauscht(const Bitbasestellung_t& d);

}  // namespace halveric
