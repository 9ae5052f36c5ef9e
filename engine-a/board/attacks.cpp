/*
 * Builds the attack tables at start-up and answers whole-board attack questions from them.
 * initAttacks must run before any lookup. It fills the step and ray tables, derives the between
 * table from the queen rays, then stores the attacks of every rook and bishop blocker subset in
 * the shared slider table. attacksOf unions one colour's lookups with all pieces as blockers.
 */
#include "board/attacks.h"


namespace varnok {

Bitboard knightAttacks[SquareCount];
Bitboard kingAttacks[SquareCount];
Bitboard rookRays[SquareCount];
Bitboard bishopRays[SquareCount];
Bitboard queenRays[SquareCount];
Bitboard betweenBB[SquareCount * SquareCount];
Magic rookMagics[SquareCount];
Magic bishopMagics[SquareCount];
Bitboard sliderAttacks[magic::SharedTableSize];

namespace {

constexpr int RookDirections[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr int BishopDirections[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

bool onBoard(int file, int rank) { return file >= 0 && file < 8 && rank >= 0 && rank < 8; }

// Slider attacks walked square by square; only used to fill the tables.
Bitboard slidingAttacks(int s, Bitboard occupied, const int (&dirs)[4][2]) {
    Bitboard result = 0;
    for (const auto& d : dirs) {
        // The blocker's square is added before the break, so a rook on a1 with b1 occupied gets
        // only b1 eastwards.
        for (int f = fileOf(s) + d[0], r = rankOf(s) + d[1]; onBoard(f, r); f += d[0], r += d[1]) {
            result |= squareBB(r * 8 + f);
            if (occupied & squareBB(r * 8 + f)) break;
        }
    }
    return result;
}

// The ray squares whose occupancy matters: each ray without its edge square.
Bitboard relevantMask(int s, const int (&dirs)[4][2]) {
    Bitboard result = 0;
    // Each ray stops short of the edge, whose occupancy cannot change the result: a rook on a1
    // keeps b1..g1 and a2..a7, 12 squares.
    for (const auto& d : dirs)
        for (int f = fileOf(s) + d[0], r = rankOf(s) + d[1]; onBoard(f + d[0], r + d[1]); f += d[0], r += d[1])
            result |= squareBB(r * 8 + f);
    return result;
}

Bitboard stepAttacks(int s, const int (&steps)[8][2]) {
    Bitboard result = 0;
    // The bounds test stops a step from wrapping across the edge; a knight on a1 keeps only b3 and
    // c2.
    for (const auto& d : steps)
        if (onBoard(fileOf(s) + d[0], rankOf(s) + d[1])) result |= squareBB(s + d[1] * 8 + d[0]);
    return result;
}

void fillSliderTable(Magic (&magics)[SquareCount], const magic::Constant (&constants)[SquareCount],
                     const int (&dirs)[4][2], int shift) {
    for (int s = 0; s < SquareCount; ++s) {
        Magic& m = magics[s];
        m = {relevantMask(s, dirs), constants[s].multiplier, constants[s].offset};
        // Every subset of the mask, enumerated by the carry-rippler.
        Bitboard occ = 0;
        do {
            // The top 12 (rook) or 9 (bishop) bits of the product pick a slot in the square's
            // block; the lookups rely on the constants keeping subsets with different attacks
            // apart.
            sliderAttacks[((occ * m.multiplier) >> shift) + m.offset] = slidingAttacks(s, occ, dirs);
            // This gives the next subset of the mask and returns to 0 after the last one; mask
            // 0b101 yields 0, 1, 4, 5.
            occ = (occ - m.mask) & m.mask;
        } while (occ);
    }
}

}  // namespace

void initAttacks() {
    constexpr int KnightSteps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    constexpr int KingSteps[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    for (int s = 0; s < SquareCount; ++s) {
        knightAttacks[s] = stepAttacks(s, KnightSteps);
        kingAttacks[s] = stepAttacks(s, KingSteps);
        rookRays[s] = slidingAttacks(s, 0, RookDirections);
        bishopRays[s] = slidingAttacks(s, 0, BishopDirections);
        queenRays[s] = rookRays[s] | bishopRays[s];
    }
    for (int from = 0; from < SquareCount; ++from)
        for (int to = 0; to < SquareCount; ++to) {
            Bitboard between = 0;
            if (queenRays[from] & squareBB(to)) {
                // df and dr are the signs of the file and rank steps: a1 to c3 gives a step of 9,
                // which collects only b2.
                const int df = (fileOf(to) > fileOf(from)) - (fileOf(to) < fileOf(from));
                const int dr = (rankOf(to) > rankOf(from)) - (rankOf(to) < rankOf(from));
                for (int s = from + dr * 8 + df; s != to; s += dr * 8 + df) between |= squareBB(s);
            }
            betweenBB[from * 64 + to] = between;
        }
    fillSliderTable(rookMagics, magic::Rook, RookDirections, RookShift);
    fillSliderTable(bishopMagics, magic::Bishop, BishopDirections, BishopShift);
}

Bitboard attacksOf(const Position& pos, Color c) {
    const Bitboard occ = pos.occupied;
    Bitboard result = pawnAttacksBB(c, pos.pieces(c, Pawn));
    for (Bitboard b = pos.pieces(c, Knight); b;) result |= knightAttacks[popLowest(b)];
    // Queens join both slider loops, so a queen's attacks are the union of both lookups.
    for (Bitboard b = pos.pieces(c, Bishop) | pos.pieces(c, Queen); b;) result |= bishopAttacks(popLowest(b), occ);
    for (Bitboard b = pos.pieces(c, Rook) | pos.pieces(c, Queen); b;) result |= rookAttacks(popLowest(b), occ);
    for (Bitboard b = pos.pieces(c, King); b;) result |= kingAttacks[popLowest(b)];
    return result;
}

bool isKingAttacked(const Position& pos, Color c) {
    return pos.pieces(c, King) & attacksOf(pos, ~c);
}

}  // namespace varnok
