// The transposition table shared by all search threads: 64-byte buckets of
// four 16-byte entries, indexed by the low 32 bits of the position key.
// Threads probe and store without locks. Each entry is two 64-bit words, the
// key and the data, read and written as relaxed atomic words: a reader may
// see the key of one store beside the data of another, but never a torn
// word. A probe checks the full key, and every stored move is checked for
// pseudo-legality before it is played, so such a mix costs at most a wrong
// score or a lost move.
#pragma once

#include <cstdint>

#include "board/types.h"

namespace varnok {

enum Bound : std::uint8_t { NoBound = 0, UpperBound = 1, LowerBound = 2, ExactBound = 3 };

// Entry layout (16 bytes): key low and high halves, score (already made
// ply-independent by the search), best move, depth in half plies, bound in
// bits 0-3 with the storing node's marker in bits 4-7, generation.
struct TTEntry {
    std::uint32_t keyLow;
    std::uint32_t keyHigh;
    std::int16_t score;
    Move move;
    std::int16_t depth;
    std::uint8_t boundAndMarker;
    std::uint8_t generation;

    Bound bound() const { return Bound(boundAndMarker & 15); }
    int marker() const { return boundAndMarker >> 4; }
};
static_assert(sizeof(TTEntry) == 16);

// An entry as it lies in the table: the key (low half first), then score,
// move, depth, bound with marker and generation packed in that order, so
// the bytes are those of a TTEntry.
struct TTSlot {
    std::uint64_t key;
    std::uint64_t data;
};

struct alignas(64) TTBucket {
    TTSlot entries[4];
};
static_assert(sizeof(TTBucket) == 64);

// Builds an empty table of the given megabytes: the bucket count is the power of two
// that the request fills to at least 51%, so 100 MB gives 64 MB and 128 MB
// gives 128 MB. Exits with status 1 when the memory cannot be had.
void ttAllocate(int megabytes);
void ttFree();
bool ttPresent();
// Bytes of the table in force (0 without a table).
std::uint64_t ttBytes();

// Empties the table without writing to it (fresh zeroed pages replace the
// old ones), so it takes no longer for a large table than for a small one.
// Only while no search runs, as are allocation and ttNewSearch.
void ttClear();
void ttNewSearch();

// Copies the entry of `key` into `out`; false when the bucket holds none.
bool ttProbe(Key key, TTEntry& out);

// Starts loading the bucket of `key`, for a probe or store that comes later.
void ttPrefetch(Key key);

// Stores a result; scores beyond a mate (the infinite values) are not
// stored. `analyseMode` keeps deeper exact entries of the same position.
void ttStore(Key key, int depth, int score, Bound bound, Move move, int marker, bool analyseMode);

// Permille of the entries first filled since the search began.
int ttHashfull();

}  // namespace varnok
