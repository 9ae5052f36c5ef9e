/*
 * Fills the evaluation's lookup tables: per-material entries, king-shelter values by pawn pattern
 * and pawn masks per colour and square. The material table holds an entry for every count of
 * queens 0–1, rooks, bishops and knights 0–2 and pawns 0–8 per side, indexed by the same
 * mixed-radix number MaterialWeights gives the board's material signature, so the signature looks
 * its entry up directly.
 */
#include "eval_tables.h"

#include <cstdlib>
#include <initializer_list>

#include "psq.h"
#include "tables.h"

namespace tovek {

MaterialEntry MaterialTable[MaterialEntries];
std::int16_t ShelterValues[4096];
Bitboard FileAhead[2][64];
Bitboard PassedSpan[2][64];
Bitboard AdjacentLevelOrBehind[2][64];
Bitboard AdjacentFiles[8];
Bitboard PawnSquare[2][2][64];
Bitboard EscortZone[2][64];

namespace {

struct Counts {
    int queens, rooks, bishops, knights, pawns;

    int piece_material() const { return 10 * queens + 5 * rooks + 3 * bishops + 3 * knights; }
};

// S has more piece material than W and cannot be expected to win with it.
bool drawish_for(const Counts& s, const Counts& w) {
    // Examples: rook against bishop (5 to 3) is drawish, and so is rook and bishop against rook
    // (advantage 3); two bishops against a knight is not, nor queen against rook. A side with
    // pawns is never drawish here.
    if (s.pawns || s.piece_material() <= w.piece_material() + w.pawns) return false;
    const bool twoKnightsOnly = s.knights == 2 && s.queens + s.rooks + s.bishops == 0;
    if (twoKnightsOnly && !w.pawns) return true;
    const int advantage = s.piece_material() - w.piece_material();
    return advantage <= 3 && !(advantage == 3 && s.bishops == 2 && w.bishops == 0);
}

int imbalance(const Counts& own, const Counts& enemy, int d) {
    int v = 0;
    if (own.bishops == 2) {
        // Terms blend a value for all pieces on (d = 0) with one for none (d = 24): the bishop
        // pair gives 952 at d = 0 and 1496 at d = 24, less 4·d per own pawn above five.
        v += (544 * d + 22848) / 24 - 4 * d * (own.pawns - 5);
        if (!enemy.knights && !enemy.bishops) v += 160;
    }
    if (own.rooks == 2) v -= (448 * d + 10752) / 24;
    if (own.queens + own.rooks >= 2) v -= (224 * d + 5376) / 24;
    v += own.knights * (160 * (own.pawns - 5) * d / 24);
    // Rooks lose 160 per own pawn above five with all pieces on, and nothing at d = 24.
    v -= own.rooks * ((3840 - 160 * d) * (own.pawns - 5) / 24);
    return v;
}

// Material balance White minus Black, middle game or endgame values.
int balance(const Counts& w, const Counts& b, bool endgame) {
    auto value = [endgame](PieceType t) {
        return endgame ? MaterialValues[t].eg : MaterialValues[t].mg;
    };
    return (w.queens - b.queens) * value(Queen) + (w.rooks - b.rooks) * value(Rook) +
           (w.bishops - b.bishops) * value(Bishop) + (w.knights - b.knights) * value(Knight) +
           (w.pawns - b.pawns) * value(Pawn);
}

MaterialEntry material_entry(const Counts& w, const Counts& b) {
    // The phase d is 0 with every starting piece and 24 with none; the counts built here keep it
    // in 0..24.
    const int d = 24 - 4 * (w.queens + b.queens) - 2 * (w.rooks + b.rooks) -
                  (w.bishops + b.bishops) - (w.knights + b.knights);
    MaterialEntry e{};
    e.phase = std::uint8_t(d);
    const bool drawish = w.piece_material() > b.piece_material()   ? drawish_for(w, b)
                         : b.piece_material() > w.piece_material() ? drawish_for(b, w)
                                                                   : false;
    // A drawish entry cancels the material that the piece-square sums hold.
    if (drawish) e.value = -(d * balance(w, b, true) + (24 - d) * balance(w, b, false)) / 24;
    else e.value = imbalance(w, b, d) - imbalance(b, w, d);
    // A side's king-safety flag is set when the opponent keeps a queen and at least one more
    // piece.
    if (b.queens && b.rooks + b.bishops + b.knights) e.flags |= WhiteKingSafety;
    if (w.queens && w.rooks + w.bishops + w.knights) e.flags |= BlackKingSafety;
    if (!(w.queens + b.queens + w.rooks + b.rooks + w.knights + b.knights) && w.bishops == 1 &&
        b.bishops == 1 && std::abs(w.pawns - b.pawns) <= 2)
        e.flags |= OppositeBishops;
    return e;
}

void build_material_table() {
    for (int wq = 0; wq <= 1; ++wq)
    for (int bq = 0; bq <= 1; ++bq)
    for (int wr = 0; wr <= 2; ++wr)
    for (int br = 0; br <= 2; ++br)
    for (int wb = 0; wb <= 2; ++wb)
    for (int bb = 0; bb <= 2; ++bb)
    for (int wn = 0; wn <= 2; ++wn)
    for (int bn = 0; bn <= 2; ++bn)
    for (int wp = 0; wp <= 8; ++wp)
    for (int bp = 0; bp <= 8; ++bp) {
        // The radices are 2, 2, 3 six times, then 9, 9; the largest index is 236195, so all 236196
        // combinations get their own slot.
        const std::uint32_t index = wq + 2 * bq + 4 * wr + 12 * br + 36 * wb + 108 * bb +
                                    324 * wn + 972 * bn + 2916 * wp + 26244 * bp;
        MaterialTable[index] = material_entry({wq, wr, wb, wn, wp}, {bq, br, bb, bn, bp});
    }
}

void build_shelter_values() {
    constexpr int ByNearestPawn[5] = {0, 256, 640, 800, 1024};
    for (int pattern = 0; pattern < 4096; ++pattern) {
        int total = 0;
        for (int file = 0; file < 3; ++file) {
            int k = 0;
            while (k < 4 && !(pattern >> (3 * k + file) & 1)) ++k;
            total += (file == 1 ? 2 : 1) * ByNearestPawn[k];
        }
        ShelterValues[pattern] = std::int16_t(total ? total : 512);
    }
}

int relative_rank_of(Color c, Square s) { return c == White ? 7 - row_of(s) : row_of(s); }

// The squares of colour c's files in `files` whose rank index, seen from c,
// lies in [lowest, highest].
Bitboard rank_span(Color c, Bitboard files, int lowest, int highest) {
    Bitboard result = 0;
    for (Square s = 0; s < 64; ++s) {
        int r = relative_rank_of(c, s);
        if ((files & square_bb(s)) && r >= lowest && r <= highest) result |= square_bb(s);
    }
    return result;
}

void build_pawn_masks() {
    for (int f = 0; f < 8; ++f)
        AdjacentFiles[f] = (f > 0 ? file_bb(f - 1) : 0) | (f < 7 ? file_bb(f + 1) : 0);
    for (Color c : {White, Black}) {
        for (Square s = 0; s < 64; ++s) {
            const int f = file_of(s), r = relative_rank_of(c, s);
            const Bitboard ownFile = file_bb(f);
            FileAhead[c][s] = rank_span(c, ownFile, r + 1, 7);
            PassedSpan[c][s] = rank_span(c, ownFile | AdjacentFiles[f], r + 1, 7);
            AdjacentLevelOrBehind[c][s] = rank_span(c, AdjacentFiles[f], 0, r);

            const Bitboard escortFiles = ownFile | AdjacentFiles[f];
            // From relative rank 4 the seventh-rank squares of the three files, from ranks 5 and 6
            // the seventh and eighth; empty otherwise.
            EscortZone[c][s] = r == 4 ? rank_span(c, escortFiles, 6, 6)
                               : r == 5 || r == 6 ? rank_span(c, escortFiles, 6, 7)
                                                  : 0;
            PawnSquare[c][0][s] = PawnSquare[c][1][s] = 0;
            if (r == 0 || r == 7) continue;
            // A pawn on its second rank runs as if from its third (double step).
            const int start = r == 1 ? 2 : r;
            // Example: a white pawn on g5 (relative rank 4) has n = 3: the near set is files d–h
            // from the fifth rank up, the wide set files c–h from the fourth.
            const int n = 7 - start;
            Bitboard near = 0, wide = 0;
            for (int g = 0; g < 8; ++g) {
                if (std::abs(g - f) <= n) near |= file_bb(g);
                if (std::abs(g - f) <= n + 1) wide |= file_bb(g);
            }
            PawnSquare[c][1][s] = rank_span(c, near, start, 7);
            PawnSquare[c][0][s] = rank_span(c, wide, start - 1, 7);
        }
    }
}

}  // namespace

void build_eval_tables() {
    init_psq();
    build_material_table();
    build_shelter_values();
    build_pawn_masks();
}

}  // namespace tovek
