// "perft": the move generator's self-test over four positions, each counted
// as given and mirrored; and the report line it prints per count.
#pragma once

#include <cstdint>
#include <string>

namespace tovek {

void run_perft_self_test();

// "depth = D, nodes = N, time = T" (N in 10 places, T in seconds with two
// decimals in 8 places), then, when ms > 0, a tab and "K kN / s".
std::string perft_report_line(int depth, std::uint64_t nodes, std::uint32_t ms);

}  // namespace tovek
