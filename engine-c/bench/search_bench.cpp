// Nodes per second of a fixed-depth search over the benchmark positions.
// Usage: tovek_search_bench [depth]; default 15. Prints one line per position
// and the totals; the node total is the search's functional fingerprint.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "benchmark_positions.h"
#include "board.h"
#include "clock.h"
#include "hash_table.h"
#include "init.h"
#include "notation.h"
#include "search.h"
#include "settings.h"

int main(int argc, char** argv) {
    using namespace tovek;
    init_core();
    resize_hash(64);
    settings.post = false;
    settings.depth_limit = std::uint8_t(argc > 1 ? std::atoi(argv[1]) : 15);
    std::uint64_t totalNodes = 0, totalMs = 0;
    for (const char* fen : BenchmarkPositions) {
        set_from_fen(fen);
        const std::uint64_t start = tick_ms();
        const MoveCode best = think();
        const std::uint64_t ms = tick_ms() - start;
        totalNodes += node_count;
        totalMs += ms;
        std::printf("%-6s %10" PRIu64 " nodes %7" PRIu64 " ms  %s\n",
                    move_to_text(best, Notation::Coordinate).c_str(), node_count, ms, fen);
    }
    std::printf("depth %u: %" PRIu64 " nodes in %" PRIu64 " ms, %" PRIu64 " nodes per second\n",
                unsigned(settings.depth_limit), totalNodes, totalMs,
                totalMs ? totalNodes * 1000 / totalMs : 0);
    return 0;
}
