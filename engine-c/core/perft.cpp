#include "perft.h"

#include "board.h"
#include "clock.h"
#include "movegen.h"
#include "settings.h"

namespace tovek {

namespace {

// Moves made between two looks at the input: a small fraction of a second
// even in a sanitizer build.
constexpr std::uint64_t PollInterval = 1 << 20;
std::uint64_t nextPoll = 0;

void look_at_input() {
    nextPoll = node_count + PollInterval;
    if (poll_input) poll_input();
}

template <Color Us>
std::uint64_t count_leaves(int depth) {
    MoveList list;
    generate_all(list);
    std::uint64_t total = 0;
    for (const MoveEntry& e : list) {
        if (!make<Us>(e.move)) continue;
        total += depth > 1 ? count_leaves<~Us>(depth - 1) : 1;
        unmake<Us>(e.move);
        if (depth > 1) {
            if (node_count >= nextPoll) look_at_input();
            if (search_stopped) break;
        }
    }
    return total;
}

}  // namespace

std::uint64_t perft(int depth) {
    search_stopped = false;
    nextPoll = node_count + PollInterval;
    if (depth <= 0) return 1;
    return board.side == White ? count_leaves<White>(depth) : count_leaves<Black>(depth);
}

}  // namespace tovek
