// Perft of a position to a depth, timed: the move generator's speed figure.
// Usage: tovek_perft_bench [depth] [FEN]; defaults: 6, the start position.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "board.h"
#include "init.h"
#include "perft.h"

int main(int argc, char** argv) {
    using namespace tovek;
    init_core();
    int depth = argc > 1 ? std::atoi(argv[1]) : 6;
    set_from_fen(argc > 2 ? argv[2] : StartFen);
    auto start = std::chrono::steady_clock::now();
    std::uint64_t nodes = perft(depth);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("perft %d: %llu leaves in %.3f s (%.1f M leaves/s)\n", depth,
                static_cast<unsigned long long>(nodes), seconds, nodes / seconds / 1e6);
    return 0;
}
