#include "search/transposition.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <utility>

#include "board/zeroed_memory.h"

namespace varnok {

namespace {

struct Table {
    // Pages the system hands out zeroed, so neither building nor clearing a
    // table writes to it (a zero entry is an empty one).
    ZeroedMemory memory;
    TTBucket* buckets = nullptr;
    std::uint64_t bucketCount = 0;
    std::uint32_t mask = 0;
    std::uint32_t generation = 0;
    // On a line of its own: every thread adds to it, and every probe reads
    // the fields above.
    alignas(64) std::atomic<std::uint64_t> filled{0};
};

Table table;

// A mate, made ply-independent, is at most this large; beyond it lie only
// the infinite bounds of a node that searched no move, never worth keeping.
constexpr int LargestScore = 32000;

// An entry of the current generation is kept over an older one unless it is
// this much shallower.
constexpr int CurrentGenerationBonus = 600;

std::uint64_t load(const std::uint64_t& word) {
    return std::atomic_ref(const_cast<std::uint64_t&>(word)).load(std::memory_order_relaxed);
}
void save(std::uint64_t& word, std::uint64_t value) { std::atomic_ref(word).store(value, std::memory_order_relaxed); }

std::uint64_t packData(const TTEntry& e) {
    return std::uint64_t(std::uint16_t(e.score)) | std::uint64_t(e.move) << 16 | std::uint64_t(std::uint16_t(e.depth)) << 32 |
           std::uint64_t(e.boundAndMarker) << 48 | std::uint64_t(e.generation) << 56;
}

TTEntry unpack(std::uint64_t key, std::uint64_t data) {
    return TTEntry{std::uint32_t(key),
                   std::uint32_t(key >> 32),
                   std::int16_t(std::uint16_t(data)),
                   Move(data >> 16),
                   std::int16_t(std::uint16_t(data >> 32)),
                   std::uint8_t(data >> 48),
                   std::uint8_t(data >> 56)};
}

TTEntry read(const TTSlot& slot) { return unpack(load(slot.key), load(slot.data)); }

// The data word first: a reader that finds the new key then most likely
// finds its data too.
void write(TTSlot& slot, Key key, const TTEntry& e) {
    save(slot.data, packData(e));
    save(slot.key, key);
}

[[noreturn]] void tableTooBig() {
    std::fputs("Hash table too big\n", stderr);
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(1);
}

TTBucket& bucketOf(Key key) { return table.buckets[std::uint32_t(key) & table.mask]; }

}  // namespace

void ttAllocate(int megabytes) {
    ttFree();
    const auto requested = std::uint64_t(double(megabytes) * 16384 * 0.51);
    std::uint64_t count = 1;
    while (count < requested) count <<= 1;
    ZeroedMemory memory(count * sizeof(TTBucket));
    if (!memory) tableTooBig();
    table.buckets = static_cast<TTBucket*>(memory.data());
    table.memory = std::move(memory);
    table.bucketCount = count;
    table.mask = std::uint32_t(count - 1);
}

void ttFree() {
    table.memory = ZeroedMemory();
    table.buckets = nullptr;
    table.bucketCount = 0;
    table.mask = 0;
    table.generation = 0;
    table.filled.store(0, std::memory_order_relaxed);
}

bool ttPresent() { return table.buckets != nullptr; }

std::uint64_t ttBytes() { return table.bucketCount * sizeof(TTBucket); }

void ttClear() {
    if (table.buckets) {
        if (!table.memory.zero()) tableTooBig();
        table.buckets = static_cast<TTBucket*>(table.memory.data());
    }
    table.filled.store(0, std::memory_order_relaxed);
    table.generation = 0;
}

void ttNewSearch() {
    table.filled.store(0, std::memory_order_relaxed);
    table.generation = (table.generation + 1) & 255;
}

bool ttProbe(Key key, TTEntry& out) {
    if (!table.buckets) return false;
    for (const TTSlot& slot : bucketOf(key).entries) {
        if (load(slot.key) == key) {
            out = unpack(key, load(slot.data));
            return true;
        }
    }
    return false;
}

void ttPrefetch(Key key) {
    if (table.buckets) __builtin_prefetch(&bucketOf(key));
}

void ttStore(Key key, int depth, int score, Bound bound, Move move, int marker, bool analyseMode) {
    if (!table.buckets || score < -LargestScore || score > LargestScore) return;
    TTBucket& bucket = bucketOf(key);
    TTEntry fresh{std::uint32_t(key), std::uint32_t(key >> 32), std::int16_t(score), move, std::int16_t(depth),
                  std::uint8_t(bound | (marker << 4)), std::uint8_t(table.generation)};

    TTSlot* target = nullptr;
    TTEntry held{};
    for (TTSlot& slot : bucket.entries) {
        held = read(slot);
        const Key heldKey = Key(held.keyHigh) << 32 | held.keyLow;
        if (heldKey == 0 || heldKey == key) {
            target = &slot;
            break;
        }
    }
    if (!target) {
        // Every entry holds another position: the one least worth keeping goes.
        const auto keepValue = [](const TTEntry& e) {
            return e.depth + (e.generation == table.generation ? CurrentGenerationBonus : 0) + e.marker();
        };
        TTSlot* victim = &bucket.entries[0];
        int lowest = keepValue(read(*victim));
        for (TTSlot& slot : bucket.entries) {
            const int value = keepValue(read(slot));
            if (value < lowest) {
                lowest = value;
                victim = &slot;
            }
        }
        write(*victim, key, fresh);
        return;
    }

    const bool empty = held.keyLow == 0 && held.keyHigh == 0;
    if (!move) fresh.move = held.move;
    if (analyseMode && !empty && held.depth > depth && held.bound() == ExactBound) {
        held.generation = fresh.generation;
        held.move = fresh.move;
        write(*target, key, held);
        return;
    }
    if (empty) table.filled.fetch_add(1, std::memory_order_relaxed);
    write(*target, key, fresh);
}

int ttHashfull() {
    if (!table.bucketCount) return 0;
    return int(table.filled.load(std::memory_order_relaxed) * 250 / table.bucketCount);
}

}  // namespace varnok
