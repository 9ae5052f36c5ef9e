/*
 * Runs the move generator's self-test. It installs poll_for_quit as the poll so "quit" can end the
 * run, and prints the expected totals. Then, for each case, it sets the position, counts it,
 * mirrors it and counts again. count_and_report times one count with tick_ms and prints the line
 * that perft_report_line builds.
 */
#include "perft_mode.h"

#include <cinttypes>
#include <cstdio>
#include <string_view>

#include "board.h"
#include "clock.h"
#include "input_poll.h"
#include "output.h"
#include "perft.h"
#include "settings.h"

namespace tovek {

namespace {

struct SelfTestCase {
    const char* fen;
    int depth;
};

// Their totals, printed first, are 119060324, 193690690, 34336777 and
// 178633661; the program leaves the comparison to the reader.
constexpr SelfTestCase SelfTest[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 6},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 5},
    {"8/PPP4k/8/8/8/8/4Kppp/8 w - -", 6},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 7},
};

void count_and_report(int depth) {
    const std::uint64_t start = tick_ms();
    const std::uint64_t nodes = perft(depth);
    say(perft_report_line(depth, nodes, std::uint32_t(tick_ms() - start)));
}

}  // namespace

std::string perft_report_line(int depth, std::uint64_t nodes, std::uint32_t ms) {
    char line[128];
    int length = std::snprintf(line, sizeof line, "depth = %d, nodes = %10" PRIu64 ", time = %8.2f", depth,
                               nodes, ms / 1000.0);
    // The rate is nodes per second divided by 1000: 5000000 nodes in 2000 ms give 5000000000 /
    // 2000 / 1000 = 2500. The check skips a zero time, which would divide by zero.
    if (ms > 0)
        length += std::snprintf(line + length, sizeof line - std::size_t(length), "\t%" PRIu64 " kN / s",
                                nodes * 1000 / ms / 1000);
    return std::string(line, std::size_t(length));
}

void run_perft_self_test() {
    poll_input = poll_for_quit;
    for (std::string_view total : {"119060324", "193690690", "34336777", "178633661"}) say(total);
    for (const SelfTestCase& c : SelfTest) {
        set_from_fen(c.fen);
        count_and_report(c.depth);
        // Mirroring swaps the colours, so the second count of each pair should equal the first.
        mirror_position();
        count_and_report(c.depth);
        say(std::string(50, '-'));
    }
}

}  // namespace tovek
