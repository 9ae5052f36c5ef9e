/*
 * Builds the attack tables that board code reads: step tables for knights, kings and pawns,
 * magic-indexed rook and bishop tables, and per-pair tables of between squares, shared line and
 * distance. init_tables runs the four builders, and every table holds zeros until it does. Each
 * square's slider entries take a contiguous slice of RookTable or BishopTable, in square order,
 * filled from the same slow ray walker that slow_rook_attacks and slow_bishop_attacks expose.
 */
#include "tables.h"

#include <cstdlib>

#include "bitops.h"

namespace tovek {

Bitboard KnightAttacks[64];
Bitboard KingAttacks[64];
Bitboard PawnAttacks[2][64];
Magic RookMagics[64];
Magic BishopMagics[64];
Bitboard Between[64][64];
Line LineOf[64][64];
std::uint8_t Distance[64][64];

namespace {

// 4 x 4096 + 24 x 2048 + 36 x 1024 and 5248 entries: the relevant-bit counts
// give each square 2^n slots in square order.
Bitboard RookTable[102400];
Bitboard BishopTable[5248];

// One multiplier per square, combined with that square's mask and shift in Magic::index. Two
// subsets whose attack sets differ must never share a slot, or the later write in init_magics
// overwrites the earlier one.
constexpr Bitboard RookMultipliers[64] = {
    0x1080004008801020ull, 0x0840092002c03000ull, 0x1900200010400900ull, 0x0880100008000480ull,
    0x4200100420080200ull, 0x8100020100080400ull, 0x0200040110886200ull, 0x0200008040220411ull,
    0x0404800084400220ull, 0x0000401000402000ull, 0x0086001081220440ull, 0x0408800800100280ull,
    0x000a001201040820ull, 0x8848800200840080ull, 0x4001000100040200ull, 0x0442000102105084ull,
    0x9080010020804100ull, 0x0040404000201009ull, 0x0000808010002009ull, 0x2200090021d00100ull,
    0x0008008008040080ull, 0x0004004002010040ull, 0x0011040008015042ull, 0x00000a0001768104ull,
    0x0000800080204009ull, 0x2010004140002001ull, 0x9800200280100080ull, 0x1000100080080080ull,
    0x0442000a00049020ull, 0x2100040080020080ull, 0x0800120400900148ull, 0x0010040a00128541ull,
    0x2800804000800030ull, 0x1010002000400041ull, 0x4000200011004100ull, 0x0610008410800800ull,
    0x0400802402800800ull, 0xc100020080800400ull, 0x0002000802000401ull, 0x0182085882000401ull,
    0x0220204000808000ull, 0x2860100040024022ull, 0x0001002004110040ull, 0x99101042000a0020ull,
    0x0004080004008080ull, 0x0010040002008080ull, 0x2012004881020004ull, 0x8300842444820011ull,
    0x0088403882010200ull, 0x0820400080210100ull, 0x0110910040a00300ull, 0x0801100280080480ull,
    0x0242009008200600ull, 0x1002000489500200ull, 0x0040800200010080ull, 0x0091800041000080ull,
    0x0000209300488001ull, 0x04c1002414824001ull, 0x020020000b001041ull, 0x7000100004200901ull,
    0x8002002004100802ull, 0x30010002084c0007ull, 0x0888221800813004ull, 0x4000002840840112ull,
};

constexpr Bitboard BishopMultipliers[64] = {
    0xa010041108003100ull, 0x006082020a002900ull, 0x6810010619200000ull, 0x08281a0520000408ull,
    0x0001104001000400ull, 0x0018901008048400ull, 0x00040a0210245280ull, 0x000200210808a402ull,
    0x9140048410821200ull, 0x0800091010820041ull, 0x20504804832202c0ull, 0x0100091401081000ull,
    0x8021011140000012ull, 0x0810020804450400ull, 0x208b0542109008a2ull, 0x0080084a08040204ull,
    0x0040e2a80811244cull, 0x2505022008008108ull, 0x0430220100420040ull, 0x010a040420220040ull,
    0x1105000290400000ull, 0x0093001200822120ull, 0x4000a62048043004ull, 0x280120048a015004ull,
    0x006090002a020814ull, 0x44042000240800d0ull, 0x01102800040a4400ull, 0x1004080080220040ull,
    0x0001001011004024ull, 0x0010044000805040ull, 0x0914041200820100ull, 0x0004821012821480ull,
    0x0024040500c05021ull, 0x0088611002080200ull, 0x0116080a00040020ull, 0x4000020080080080ull,
    0x2450450140840040ull, 0x0000880201484100ull, 0x0222020404020092ull, 0x8081110600002e00ull,
    0x2842101105000801ull, 0x1100809008001025ull, 0x00020202221c0400ull, 0x0422014022009020ull,
    0x0210046102100c00ull, 0xc004008082029102ull, 0x00aa461801101200ull, 0x0404080080201108ull,
    0x020542108c205002ull, 0x0410544804100100ull, 0x0040910841100000ull, 0x0400200042021100ull,
    0x00004204850400c0ull, 0x0200100410a42102ull, 0x1040020801210102ull, 0x0805040410420000ull,
    0x2884804130100200ull, 0x800c262201242000ull, 0x1058000194108800ull, 0x0014221054420204ull,
    0x0104000012a02200ull, 0x0200881003300100ull, 0x0140400202840100ull, 0x0402020801010201ull,
};

// Row and file deltas of one move direction.
struct Step {
    int drow, dfile;
};
constexpr Step RookSteps[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr Step BishopSteps[4] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

bool on_board(int row, int file) { return row >= 0 && row < 8 && file >= 0 && file < 8; }

// Walks each ray until the edge or the first occupied square (included);
// with `withoutEdge`, stops before each ray's last square instead, which
// gives the relevant occupancy mask.
Bitboard walk_rays(Square s, Bitboard occupied, const Step (&steps)[4], bool withoutEdge) {
    Bitboard result = 0;
    for (const Step& d : steps) {
        int row = row_of(s) + d.drow, file = file_of(s) + d.dfile;
        // With withoutEdge a square counts only if the next square along the ray is on the board.
        // For a rook on square 0, the upward ray then keeps rows 1 to 6 and the sideways ray files
        // 1 to 6, giving 12 bits and a slice of 4096.
        while (on_board(row, file) && !(withoutEdge && !on_board(row + d.drow, file + d.dfile))) {
            const Square t = row * 8 + file;
            result |= square_bb(t);
            // The blocker is included before the walk stops, so an occupied square counts as
            // attacked.
            if (occupied & square_bb(t)) break;
            row += d.drow;
            file += d.dfile;
        }
    }
    return result;
}

Bitboard ray_attacks(Square s, Bitboard occupied, const Step (&steps)[4]) {
    return walk_rays(s, occupied, steps, false);
}

Bitboard relevant_mask(Square s, const Step (&steps)[4]) { return walk_rays(s, 0, steps, true); }

void init_magics(Magic (&magics)[64], Bitboard* table, const Bitboard (&multipliers)[64],
                 const Step (&steps)[4]) {
    // The slice pointer advances by 2^n per square, so the table sizes must equal the sums given
    // above the tables.
    Bitboard* slice = table;
    for (Square s = 0; s < 64; ++s) {
        Magic& m = magics[s];
        m.mask = relevant_mask(s, steps);
        m.multiplier = multipliers[s];
        // With n relevant bits the shift is 64 - n, for example 52 for the 12-bit corner rook.
        m.shift = unsigned(64 - popcount(m.mask));
        m.attacks = slice;
        // Every subset of the mask (carry-rippler enumeration).
        Bitboard subset = 0;
        do {
            // The slow walker computes the entry for this blocker subset. Edge squares are left
            // out of the mask because a blocker on a ray's last square never changes what the ray
            // reaches.
            slice[m.index(subset)] = ray_attacks(s, subset, steps);
            // Gives the next subset in increasing order and wraps to 0 after the full mask, which
            // ends the loop. For mask 1010 the subsets run 0, 0010, 1000, 1010, then 0.
            subset = (subset - m.mask) & m.mask;
        } while (subset);
        slice += Bitboard{1} << popcount(m.mask);
    }
}

// Steps that leave the board are dropped, so edge squares get fewer targets. A knight on square 0
// gets only 2.
Bitboard step_set(Square s, const Step* steps, int count) {
    Bitboard result = 0;
    for (int i = 0; i < count; ++i) {
        int row = row_of(s) + steps[i].drow, file = file_of(s) + steps[i].dfile;
        if (on_board(row, file)) result |= square_bb(row * 8 + file);
    }
    return result;
}

void init_steps() {
    constexpr Step knight[8] = {{-2, -1}, {-2, 1}, {-1, -2}, {-1, 2}, {1, -2}, {1, 2}, {2, -1}, {2, 1}};
    constexpr Step king[8] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
    // In row_of numbering, White pawns capture one row down and Black pawns one row up.
    constexpr Step whitePawn[2] = {{-1, -1}, {-1, 1}};
    constexpr Step blackPawn[2] = {{1, -1}, {1, 1}};
    for (Square s = 0; s < 64; ++s) {
        KnightAttacks[s] = step_set(s, knight, 8);
        KingAttacks[s] = step_set(s, king, 8);
        PawnAttacks[White][s] = step_set(s, whitePawn, 2);
        PawnAttacks[Black][s] = step_set(s, blackPawn, 2);
    }
}

void init_lines() {
    for (Square a = 0; a < 64; ++a) {
        for (Square b = 0; b < 64; ++b) {
            int drow = row_of(b) - row_of(a), dfile = file_of(b) - file_of(a);
            int adrow = std::abs(drow), adfile = std::abs(dfile);
            // Distance is the larger of the row and file differences, the number of king moves.
            // From square 0 to square 17 (row 2, file 1) it is 2.
            Distance[a][b] = std::uint8_t(adrow > adfile ? adrow : adfile);
            // Equal squares and unaligned pairs keep these defaults: an empty Between and
            // Line::None.
            Between[a][b] = 0;
            LineOf[a][b] = Line::None;
            if (a == b) continue;
            // Skips pairs that share no rank, file or diagonal.
            if (drow != 0 && dfile != 0 && adrow != adfile) continue;
            LineOf[a][b] = drow == 0 || dfile == 0 ? Line::Rook : Line::Bishop;
            // The unit step is the sign of each delta.
            Step d{(drow > 0) - (drow < 0), (dfile > 0) - (dfile < 0)};
            // Walks from a toward b with both ends excluded. From a = 0 to b = 24 this gives
            // squares 8 and 16, and adjacent squares give nothing.
            for (int row = row_of(a) + d.drow, file = file_of(a) + d.dfile; row * 8 + file != b;
                 row += d.drow, file += d.dfile)
                Between[a][b] |= square_bb(row * 8 + file);
        }
    }
}

}  // namespace

// These walk the rays directly, with no table lookup.
Bitboard slow_rook_attacks(Square s, Bitboard occupied) { return ray_attacks(s, occupied, RookSteps); }
Bitboard slow_bishop_attacks(Square s, Bitboard occupied) {
    return ray_attacks(s, occupied, BishopSteps);
}

// Must run before any table is read. Running it again rebuilds the same contents, because each
// builder rewrites its tables from the start.
void init_tables() {
    init_steps();
    init_magics(RookMagics, RookTable, RookMultipliers, RookSteps);
    init_magics(BishopMagics, BishopTable, BishopMultipliers, BishopSteps);
    init_lines();
}

}  // namespace tovek
