/*
 * Holds the transposition table as one global array indexed by the low key bits masked by `mask`.
 * resize_hash must run before any hash_slot or hash_store call. On Linux the memory comes from an
 * anonymous mapping whose start is rounded up to a 2 MB boundary and advised for huge pages;
 * elsewhere it comes from calloc.
 */
#include "hash_table.h"

#include <cstdio>
#include <cstdlib>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace tovek {

namespace {

HashEntry* table = nullptr;
std::uint32_t mask = 0;

#ifdef __linux__
// Every probe lands on a random slot, so with small pages nearly every probe
// also misses the address translation cache: the table gets huge pages where
// the system gives them. Fresh anonymous pages read as zero.
constexpr std::size_t HugePage = std::size_t{2} << 20;
void* mapping = nullptr;
std::size_t mappingBytes = 0;

HashEntry* allocate_zeroed(std::size_t bytes) {
    if (mapping) munmap(mapping, mappingBytes);
    // One extra huge page is mapped so that moving the start up to the next 2 MB boundary still
    // leaves `bytes` inside the mapping.
    mappingBytes = bytes + HugePage;
    mapping = mmap(nullptr, mappingBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) {
        mapping = nullptr;
        return nullptr;
    }
    const std::uintptr_t aligned =
        (reinterpret_cast<std::uintptr_t>(mapping) + HugePage - 1) & ~(HugePage - 1);
    madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
    return reinterpret_cast<HashEntry*>(aligned);
}
#else
HashEntry* allocate_zeroed(std::size_t bytes) {
    std::free(table);
    return static_cast<HashEntry*>(std::calloc(bytes, 1));
}
#endif

}  // namespace

std::uint32_t hash_entry_count(std::uint32_t megabytes) {
    const std::uint64_t bytes = std::uint64_t(megabytes < 1024 ? megabytes : 1024) << 20;
    std::uint64_t m = 1;
    while (16 * m < bytes) m = 2 * m + 1;
    if (16 * m > bytes) m >>= 1;
    return std::uint32_t(m + 1);
}

void resize_hash(std::uint16_t megabytes) {
    const std::uint32_t entries = hash_entry_count(megabytes);
    table = allocate_zeroed(std::size_t(entries) * sizeof(HashEntry));
    if (!table) {
        std::fprintf(stderr, "cannot allocate the hash table (%u MB)\n", unsigned(megabytes));
        std::exit(1);
    }
    mask = entries - 1;
}

std::uint32_t hash_size() { return mask + 1; }

HashEntry& hash_slot(Key key) { return table[std::uint32_t(key) & mask]; }

void hash_store(Key key, MoveCode move, int score, Bound bound, int depth, int ply) {
    HashEntry& e = hash_slot(key);
    e.key = key;
    e.move = move;
    // The score is kept in 16 bits after the mate adjustment.
    e.score = std::int16_t(score_to_hash(score, ply));
    e.bound = bound;
    e.depth = std::uint8_t(depth);
}

}  // namespace tovek
