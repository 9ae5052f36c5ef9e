#include "hash_table.h"

#include <cstdio>
#include <cstdlib>

namespace tovek {

namespace {

HashEntry* table = nullptr;
std::uint32_t mask = 0;

}  // namespace

std::uint32_t hash_entry_count(std::uint32_t megabytes) {
    const std::uint64_t bytes = std::uint64_t(megabytes < 1024 ? megabytes : 1024) << 20;
    std::uint64_t m = 1;
    while (16 * m < bytes) m = 2 * m + 1;
    if (16 * m > bytes) m >>= 1;
    return std::uint32_t(m + 1);
}

void resize_hash(std::uint16_t megabytes) {
    std::free(table);
    const std::uint32_t entries = hash_entry_count(megabytes);
    table = static_cast<HashEntry*>(std::calloc(entries, sizeof(HashEntry)));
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
    e.score = std::int16_t(score_to_hash(score, ply));
    e.bound = bound;
    e.depth = std::uint8_t(depth);
}

}  // namespace tovek
