// Nodes per second of a fixed-depth search over the benchmark positions.
// Usage: tovek_search_bench [depth]; default 15. Prints one line per position
// and the totals; the node total is the search's functional fingerprint.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "board.h"
#include "clock.h"
#include "hash_table.h"
#include "init.h"
#include "notation.h"
#include "search.h"
#include "settings.h"

int main(int argc, char** argv) {
    using namespace tovek;
    constexpr const char* Positions[] = {
        "8/7p/5k2/5p2/p1p2P2/Pr1pPK2/1P1R3P/8 b - -",
        "7k/p7/1R5K/6r1/6p1/6P1/8/8 w - -",
        "r4q1k/p2bR1rp/2p2Q1N/5p2/5p2/2P5/PP3PPP/R5K1 w - -",
        "r1b2rk1/ppbn1ppp/4p3/1QP4q/3P4/N4N2/5PPP/R1B2RK1 w - -",
        "r1bqk2r/ppp1nppp/4p3/n5N1/2BPp3/P1P5/2P2PPP/R1BQK2R w KQkq -",
        "3r2k1/1p1b1pp1/pq5p/8/3NR3/2PQ3P/PP3PP1/6K1 b - -",
        "r2q2k1/pp1rbppp/4pn2/2P5/1P3B2/6P1/P3QPBP/1R3RK1 w - -",
        "1r3r2/4q1kp/b1pp2p1/5p2/pPn1N3/6P1/P3PPBP/2QRR1K1 w - -",
        "6k1/p4p1p/1p3np1/2q5/4p3/4P1N1/PP3PPP/3Q2K1 w - -",
        "2r5/2rk2pp/1pn1pb2/pN1p4/P2P4/1N2B3/nPR1KPPP/3R4 b - -",
    };
    init_core();
    resize_hash(64);
    settings.post = false;
    settings.depth_limit = std::uint8_t(argc > 1 ? std::atoi(argv[1]) : 15);
    std::uint64_t totalNodes = 0, totalMs = 0;
    for (const char* fen : Positions) {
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
