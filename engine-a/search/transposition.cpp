#include "search/transposition.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cstdint>

namespace varnok {

namespace {

struct Table {
    // calloc'd memory (zero pages arrive lazily, and a request beyond what the
    // system can give fails instead of being killed later) and the first
    // cache-line boundary inside it.
    void* memory = nullptr;
    TTBucket* buckets = nullptr;
    std::uint64_t bucketCount = 0;
    std::uint32_t mask = 0;
    std::uint32_t generation = 0;
    std::uint64_t filled = 0;
};

Table table;

// A mate, made ply-independent, is at most this large; beyond it lie only
// the infinite bounds of a node that searched no move, never worth keeping.
constexpr int LargestScore = 32000;

// An entry of the current generation is kept over an older one unless it is
// this much shallower.
constexpr int CurrentGenerationBonus = 600;

std::uint32_t keyLow(Key key) { return std::uint32_t(key); }
std::uint32_t keyHigh(Key key) { return std::uint32_t(key >> 32); }

bool isEmpty(const TTEntry& e) { return e.keyLow == 0 && e.keyHigh == 0; }
bool holds(const TTEntry& e, Key key) { return e.keyLow == keyLow(key) && e.keyHigh == keyHigh(key); }

TTBucket& bucketOf(Key key) { return table.buckets[keyLow(key) & table.mask]; }

}  // namespace

void ttAllocate(int megabytes) {
    ttFree();
    const auto requested = std::uint64_t(double(megabytes) * 16384 * 0.51);
    std::uint64_t count = 1;
    while (count < requested) count <<= 1;
    void* memory = std::calloc(count + 1, sizeof(TTBucket));
    if (!memory) {
        std::fputs("Hash table too big\n", stderr);
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(1);
    }
    const auto address = reinterpret_cast<std::uintptr_t>(memory);
    table.memory = memory;
    table.buckets = reinterpret_cast<TTBucket*>((address + alignof(TTBucket) - 1) & ~std::uintptr_t(alignof(TTBucket) - 1));
    table.bucketCount = count;
    table.mask = std::uint32_t(count - 1);
}

void ttFree() {
    std::free(table.memory);
    table = Table{};
}

bool ttPresent() { return table.buckets != nullptr; }

std::uint64_t ttBytes() { return table.bucketCount * sizeof(TTBucket); }

void ttClear() {
    if (table.buckets) std::memset(static_cast<void*>(table.buckets), 0, ttBytes());
    table.filled = 0;
    table.generation = 0;
}

void ttNewSearch() {
    table.filled = 0;
    table.generation = (table.generation + 1) & 255;
}

bool ttProbe(Key key, TTEntry& out) {
    if (!table.buckets) return false;
    for (const TTEntry& e : bucketOf(key).entries) {
        if (holds(e, key)) {
            out = e;
            return true;
        }
    }
    return false;
}

void ttStore(Key key, int depth, int score, Bound bound, Move move, int marker, bool analyseMode) {
    if (!table.buckets || score < -LargestScore || score > LargestScore) return;
    TTBucket& bucket = bucketOf(key);
    const TTEntry fresh{keyLow(key), keyHigh(key), std::int16_t(score), move, std::int16_t(depth),
                        std::uint8_t(bound | (marker << 4)), std::uint8_t(table.generation)};

    TTEntry* target = nullptr;
    for (TTEntry& e : bucket.entries) {
        if (isEmpty(e) || holds(e, key)) {
            target = &e;
            break;
        }
    }
    if (!target) {
        // Every entry holds another position: the one least worth keeping goes.
        const auto keepValue = [](const TTEntry& e) {
            return e.depth + (e.generation == table.generation ? CurrentGenerationBonus : 0) + e.marker();
        };
        TTEntry* victim = &bucket.entries[0];
        for (TTEntry& e : bucket.entries)
            if (keepValue(e) < keepValue(*victim)) victim = &e;
        *victim = fresh;
        return;
    }

    const Move kept = move ? move : target->move;
    if (analyseMode && holds(*target, key) && target->depth > depth && target->bound() == ExactBound) {
        target->generation = fresh.generation;
        target->move = kept;
        return;
    }
    if (isEmpty(*target)) ++table.filled;
    *target = fresh;
    target->move = kept;
}

int ttHashfull() {
    if (!table.bucketCount) return 0;
    return int(table.filled * 250 / table.bucketCount);
}

}  // namespace varnok
