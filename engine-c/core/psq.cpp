/*
 * init_psq fills Psq: white_value gives each piece type's positional term for White from file and
 * rank, using the small rows V0 to V5 scaled, and init_psq adds material. The Black entry on the
 * mirrored square is the negation. Psq holds zeros until init_psq runs.
 */
#include "psq.h"

#include "tables.h"

namespace tovek {

PsqPair Psq[PieceCodes][64];

namespace {

constexpr int V0[8] = {-4, -2, 0, 1, 1, 0, -2, -4};
constexpr int V1[8] = {-2, -1, 0, 1, 2, 3, 2, 1};
constexpr int V2[8] = {-3, -1, 0, 1, 1, 0, -1, -3};
constexpr int V3[8] = {-2, -1, 0, 1, 1, 0, -1, -2};
constexpr int V4[8] = {-3, -1, 0, 1, 1, 0, -1, -3};
constexpr int V5[8] = {3, 4, 2, 0, 0, 2, 4, 3};

// Both long diagonals except their corner squares a1 and h1.
bool on_long_diagonal(int file, int rank) {
    // The two excluded corners instead get the separate +64 bishop bonus.
    return (file == rank || file + rank == 7) && !(rank == 0 && (file == 0 || file == 7));
}

PsqPair white_value(PieceType type, int file, int rank) {
    switch (type) {
    case Knight:
        // A knight on file 3, rank 3 gets mg 160*(1+1) + 160*1 = 480 and eg 320, before material.
        return {160 * (V0[file] + V0[rank]) + 160 * V1[rank], 160 * (V0[file] + V0[rank])};
    case Bishop: {
        int mg = 160 * (V2[file] + V2[rank]);
        if (on_long_diagonal(file, rank)) mg += 320;
        if (rank == 0 && (file == 0 || file == 7)) mg += 64;
        if (rank == 0 && file >= 1 && file <= 6) mg -= 256;
        return {mg, 64 * (V2[file] + V2[rank])};
    }
    case Rook:
        return {96 * V3[file], 0};
    case King:
        return {320 * V5[file], 320 * (V4[file] + V4[rank])};
    // Pawns and queens get only their material value.
    default:
        return {0, 0};
    }
}

}  // namespace

void init_psq() {
    for (int t = Pawn; t <= King; ++t) {
        PieceType type = PieceType(t);
        for (Square s = 0; s < 64; ++s) {
            PsqPair v = white_value(type, file_of(s), 7 - row_of(s));
            v.mg += MaterialValues[type].mg;
            v.eg += MaterialValues[type].eg;
            Psq[make_piece(White, type)][s] = v;
            Psq[make_piece(Black, type)][mirror_square(s)] = {-v.mg, -v.eg};
        }
    }
}

}  // namespace tovek
