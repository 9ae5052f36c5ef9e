// Finds the slider multipliers and packs the 128 sub-tables into one shared
// attack table, then prints board/magic_constants.h. The attack index is
// ((occupancy & mask) * multiplier) >> shift with the fixed shifts 52 (rook)
// and 55 (bishop); a sub-table may start inside another wherever their used
// entries agree, so the offsets come from a first-fit packing.
//
// Deterministic: fixed seeds and fixed try counts. Run with no arguments and
// redirect the output into the header.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

using Bitboard = std::uint64_t;

constexpr int RookShift = 52;
constexpr int BishopShift = 55;
// The search stops early once a sub-table has no unused entry.
constexpr long TriesPerSquare = 40'000'000;

Bitboard slide(int sq, Bitboard occ, bool rook, bool maskOnly) {
    static const int rookDirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    static const int bishopDirs[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    Bitboard result = 0;
    for (const auto& d : rook ? rookDirs : bishopDirs) {
        int f = sq % 8 + d[0], r = sq / 8 + d[1];
        while (f >= 0 && f < 8 && r >= 0 && r < 8) {
            // The mask leaves out the last square of each ray: it never changes the attack set.
            if (maskOnly && (f + d[0] < 0 || f + d[0] > 7 || r + d[1] < 0 || r + d[1] > 7)) break;
            result |= Bitboard(1) << (r * 8 + f);
            if (occ >> (r * 8 + f) & 1) break;
            f += d[0];
            r += d[1];
        }
    }
    return result;
}

std::uint64_t nextRandom(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

struct SubTable {
    bool rook;
    int square;
    Bitboard multiplier = 0;
    int span = 0;  // highest used index + 1
    std::vector<Bitboard> entries;  // by index; 0 = unused (no attack set is empty)
    long offset = 0;
};

SubTable findMagic(bool rook, int sq) {
    const int shift = rook ? RookShift : BishopShift;
    const Bitboard mask = slide(sq, 0, rook, true);
    std::vector<Bitboard> occupancies, attacks;
    Bitboard occ = 0;
    do {
        occupancies.push_back(occ);
        attacks.push_back(slide(sq, occ, rook, false));
        occ = (occ - mask) & mask;
    } while (occ);

    SubTable best;
    best.rook = rook;
    best.square = sq;
    best.span = (1 << (64 - shift)) + 1;
    std::vector<Bitboard> table(std::size_t(1) << (64 - shift));
    std::vector<std::uint32_t> stamp(table.size());
    std::uint32_t epoch = 0;
    std::uint64_t seed = 0xC0FFEE00ULL + sq * 2 + rook;
    for (long t = 0; t < TriesPerSquare && best.span > int(occupancies.size()); ++t) {
        const Bitboard m = nextRandom(seed) & nextRandom(seed) & nextRandom(seed);
        ++epoch;
        int highest = 0;
        bool ok = true;
        for (std::size_t i = 0; i < occupancies.size() && ok; ++i) {
            const int idx = int((occupancies[i] * m) >> shift);
            if (idx + 1 >= best.span) ok = false;
            else if (stamp[idx] != epoch) {
                stamp[idx] = epoch;
                table[idx] = attacks[i];
                highest = std::max(highest, idx);
            } else if (table[idx] != attacks[i]) ok = false;
        }
        if (!ok) continue;
        best.multiplier = m;
        best.span = highest + 1;
        best.entries.assign(best.span, 0);
        for (std::size_t i = 0; i < occupancies.size(); ++i)
            best.entries[(occupancies[i] * m) >> shift] = attacks[i];
    }
    return best;
}

}  // namespace

int main() {
    std::vector<SubTable> tables;
    for (int rook = 1; rook >= 0; --rook)
        for (int sq = 0; sq < 64; ++sq) {
            tables.push_back(findMagic(rook, sq));
            std::fprintf(stderr, "%c%d span %d\n", rook ? 'r' : 'b', sq, tables.back().span);
        }

    // First fit, largest first: each sub-table goes to the lowest offset where
    // every one of its used entries meets an unused or equal shared entry.
    std::vector<SubTable*> order;
    for (auto& t : tables) order.push_back(&t);
    std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->span > b->span; });
    std::vector<Bitboard> shared;
    for (SubTable* t : order) {
        for (long off = 0;; ++off) {
            bool fits = true;
            for (int i = 0; i < t->span && fits; ++i) {
                const Bitboard e = t->entries[i];
                if (e && std::size_t(off + i) < shared.size() && shared[off + i] && shared[off + i] != e) fits = false;
            }
            if (!fits) continue;
            t->offset = off;
            if (shared.size() < std::size_t(off + t->span)) shared.resize(off + t->span, 0);
            for (int i = 0; i < t->span; ++i)
                if (t->entries[i]) shared[off + i] = t->entries[i];
            break;
        }
    }

    std::printf("// Generated by engine-a/tools/find_magics.cpp; do not edit by hand.\n");
    std::printf("#pragma once\n\n#include <cstdint>\n\nnamespace varnok::magic {\n\n");
    std::printf("constexpr int SharedTableSize = %zu;\n\n", shared.size());
    std::printf("struct Constant {\n    std::uint64_t multiplier;\n    std::uint32_t offset;\n};\n\n");
    for (int rook = 1; rook >= 0; --rook) {
        std::printf("constexpr Constant %s[64] = {\n", rook ? "Rook" : "Bishop");
        for (const auto& t : tables)
            if (t.rook == bool(rook))
                std::printf("    {0x%016llXULL, %ld},\n", static_cast<unsigned long long>(t.multiplier), t.offset);
        std::printf("};\n\n");
    }
    std::printf("}  // namespace varnok::magic\n");
    std::fprintf(stderr, "shared table: %zu entries\n", shared.size());
}
