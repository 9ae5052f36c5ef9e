/*
 * Gives each search thread its own evaluation, material and pawn caches, sized from the shared
 * memory option or fixed by the edition. allocateThreadCaches builds the tables through allocate
 * and points every thread record at its set. threadCachesOf hands out a set's three tables, and
 * clearPawnCaches empties the pawn tables that have been written.
 */
#include "eval/eval_caches.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <type_traits>

#include "board/huge_pages.h"
#include "board/thread_records.h"
#include "front/edition.h"

namespace varnok {

namespace {

struct ThreadCacheSet {
    EvalCache eval;
    MaterialCache material;
    PawnCache pawn;
};

ThreadCacheSet cacheSets[MaxThreads];

// The smallest power of two not below n.
std::size_t nextPowerOfTwo(std::size_t n) { return std::bit_ceil(std::max<std::size_t>(n, 1)); }

template <class Entry>
void allocate(CacheTable<Entry>& table, std::size_t entries) {
    static_assert(std::is_trivially_copyable_v<Entry>, "entries are plain data: zero bytes make an empty entry");
    table.entries.reset(static_cast<Entry*>(std::calloc(entries, sizeof(Entry))));
    if (!table.entries) throw std::bad_alloc();
    adviseHugePages(table.entries.get(), entries * sizeof(Entry));
    table.mask = std::uint32_t(entries - 1);
    table.written = false;
}

template <class Entry>
void release(CacheTable<Entry>& table) {
    table.entries.reset();
    table.mask = 0;
}

}  // namespace

CacheSizes evalCacheSizes(int megabytes, int threads) {
    // Each division is cut toward zero; every thread gets the same three sizes.
    const std::size_t total = std::size_t(std::max(megabytes, 1)) << 20;
    const std::size_t perThread = std::size_t(threads);
    CacheSizes sizes{};
    // Worked for 64 MB and one thread: 0.03 x 67108864 = 2013265, / 24 = 83886, / 2 = 41943,
    // rounded up to 65536 material entries; 65536000 bytes remain, 0.45 of that / 64 = 460800,
    // rounded up to 524288 pawn entries; the 48758784 bytes left / 32 = 1523712, rounded up to
    // 2097152 evaluation entries.
    sizes.material = nextPowerOfTwo(std::size_t(0.03 * double(total) / double(perThread)) / 24 / 2);
    const std::size_t afterMaterial = total - sizes.material * sizeof(MaterialCacheEntry);
    sizes.pawn = nextPowerOfTwo(std::size_t(0.45 * double(afterMaterial) / double(perThread)) / 64);
    const std::size_t afterPawns = afterMaterial - sizes.pawn * sizeof(PawnCacheEntry);
    sizes.eval = nextPowerOfTwo(afterPawns / perThread / 32);
    return sizes;
}

void allocateThreadCaches(int threads, int megabytes) {
    threads = std::clamp(threads, 1, MaxThreads);
    if constexpr (FixedEvalCaches) {
        // A thread's caches, once it has them, outlive every option change.
        for (int i = 0; i < threads; ++i) {
            // The record gets its pointers before the skip, so a thread that already has caches is
            // still wired to them.
            threadRecords[i].caches = threadCachesOf(i);
            if (cacheSets[i].eval.entries) continue;
            allocate(cacheSets[i].eval, FixedCacheSizes.eval);
            allocate(cacheSets[i].material, FixedCacheSizes.material);
            allocate(cacheSets[i].pawn, FixedCacheSizes.pawn);
        }
        return;
    }
    // Every set is freed first, including those of threads no longer used, so the sizes follow the
    // new memory and thread count.
    for (ThreadCacheSet& set : cacheSets) {
        release(set.eval);
        release(set.material);
        release(set.pawn);
    }
    for (int i = 0; i < MaxThreads; ++i) threadRecords[i].caches = threadCachesOf(i);
    const CacheSizes sizes = evalCacheSizes(megabytes, threads);
    for (int i = 0; i < threads; ++i) {
        allocate(cacheSets[i].eval, sizes.eval);
        allocate(cacheSets[i].material, sizes.material);
        allocate(cacheSets[i].pawn, sizes.pawn);
    }
}

ThreadCaches threadCachesOf(int thread) {
    ThreadCacheSet& set = cacheSets[thread];
    return {&set.eval, &set.material, &set.pawn};
}

void clearPawnCaches() {
    for (ThreadCacheSet& set : cacheSets)
        if (set.pawn.written) {
            std::memset(static_cast<void*>(set.pawn.entries.get()), 0, set.pawn.size() * sizeof(PawnCacheEntry));
            set.pawn.written = false;
        }
}

}  // namespace varnok
