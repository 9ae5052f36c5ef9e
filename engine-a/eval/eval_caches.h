// The three caches every search thread owns: final scores by position key,
// material by material key, pawn structure by pawn-and-king key. Each is a
// power-of-two table indexed by the key's low word; an entry counts only when
// both key words match. No locks: only the owning thread touches its caches.
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/tapered_score.h"
#include "board/thread_caches.h"
#include "board/types.h"
#include "board/zeroed_memory.h"

namespace varnok {

// Megabytes the caches of all threads share unless "table memory" says otherwise.
constexpr int DefaultTableMemory = 64;

struct EvalCacheEntry {
    std::uint32_t keyLow;
    std::uint32_t keyHigh;
    std::int32_t score;
    std::uint32_t spare;
};

struct MaterialCacheEntry {
    std::uint32_t keyLow;
    std::uint32_t keyHigh;
    double scale;
    // White's material in 96ths of a tenth, already scaled.
    std::int32_t score;
};

// At most eight passed pawns per side (one per file); square 0 never holds a
// pawn, so a 0 ends a shorter list.
constexpr int PassedListSize = 8;

struct PawnCacheEntry {
    std::uint32_t keyLow;
    std::uint32_t keyHigh;
    // White's total minus Black's.
    TaperedScore value;
    // Passed pawns by colour, lowest square first.
    std::uint8_t passed[ColorCount][PassedListSize];
};

static_assert(sizeof(EvalCacheEntry) == 16 && sizeof(MaterialCacheEntry) == 24 && sizeof(PawnCacheEntry) == 32);

constexpr bool keyMatches(std::uint32_t keyLow, std::uint32_t keyHigh, Key key) {
    return keyLow == std::uint32_t(key) && keyHigh == std::uint32_t(key >> 32);
}

template <class Entry>
struct CacheTable {
    // Pages the system hands out zeroed: taking or emptying a cache writes
    // nothing, and an all-zero entry matches no position met in a search.
    ZeroedMemory memory;
    Entry* entries = nullptr;
    std::uint32_t mask = 0;

    Entry& slot(Key key) const { return entries[std::uint32_t(key) & mask]; }
    // Starts loading the slot of key, for a probe that comes a little later.
    void prefetch(Key key) const { __builtin_prefetch(&entries[std::uint32_t(key) & mask]); }
    std::size_t size() const { return entries ? std::size_t(mask) + 1 : 0; }
};


// Entries per cache for each of `threads` threads sharing `megabytes`.
struct CacheSizes {
    std::size_t material;
    std::size_t pawn;
    std::size_t eval;
};
CacheSizes evalCacheSizes(int megabytes, int threads);

// The sizes every thread gets where the edition fixes them (2 MB of
// evaluation and 2 MB of pawn entries; material as 64 MB give one thread).
inline constexpr CacheSizes FixedCacheSizes{65536, 65536, 131072};

// Frees every thread's caches, then gives threads 0 .. threads - 1 empty
// caches of the sizes above; where the sizes are fixed, only a thread without
// caches gets them, and nothing is freed. Only while no search runs.
void allocateThreadCaches(int threads, int megabytes);

// The caches of one thread (0 is the main thread), for its positions.
ThreadCaches threadCachesOf(int thread);

// Empties the pawn caches of every thread that has caches.
void clearPawnCaches();

}  // namespace varnok
