/*
 * Turns the time control in settings into a target and a hard limit at search start, and at
 * checkpoints spaced by node count tests the hard limit and sets search_stopped. A limit of 0
 * means none, and checkpoints are then a million nodes apart.
 */
#include "clock.h"

#include <algorithm>
#include <chrono>

#include "board.h"
#include "settings.h"

namespace tovek {

SearchClock search_clock;
bool search_stopped = false;

std::uint64_t tick_ms() {
    using namespace std::chrono;
    return std::uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::uint32_t elapsed_ms() { return std::uint32_t(tick_ms() - search_clock.start_ms); }

void start_clock() {
    search_clock.start_ms = tick_ms();
    std::uint32_t& target = search_clock.target_ms;
    std::uint32_t& hard = search_clock.hard_ms;
    const std::uint32_t t = settings.own_time, inc = settings.own_increment;
    const std::uint32_t n = settings.moves_to_go;
    if (settings.analyse_mode) {
        target = hard = 0;
    } else if (settings.fixed_time > 0) {
        target = hard = settings.fixed_time;
    } else if (n > 0) {
        // The divisor rises linearly from 1 at one move to go to 20 at thirty; 16 ms per move, up
        // to 20 moves, are held back. Example: 60000 ms, no increment, 10 moves: 60000 / 6.9 - 160
        // gives about 8540 ms target and 59680 / 2 = 29840 ms hard.
        const double divisor = n >= 30 ? 20.0 : (n - 1) * 19.0 / 29.0 + 1.0;
        const std::uint32_t c = std::min<std::uint32_t>(n, 20);
        const double budget = t / divisor + inc - 16.0 * c;
        target = budget < 1.0 ? 1 : std::uint32_t(budget);
        // With less time left than the safety margin the hard limit would
        // wrap around to about 49 days; it stays at 1 ms instead.
        const std::int64_t h = std::int64_t(t) - 32 * std::int64_t(c);
        hard = h < 1 ? 1 : std::uint32_t(n > 1 ? std::max<std::int64_t>(h / 2, 1) : h);
    } else if (t > 0) {
        // Example: 10000 ms plus 100 increment: 9700 / 20 + 90 = 575 ms target, 4850 ms hard.
        const std::int32_t left = std::int32_t(t) - 300;
        const std::int64_t budget = std::int64_t(left / 20 + 0.9 * inc);
        std::int64_t capped = std::uint32_t(budget) > std::uint32_t(left) ? left : budget;
        target = capped <= 0 ? 1 : std::uint32_t(capped);
        hard = left / 2 < 1 ? 1 : std::uint32_t(left / 2);
    } else {
        target = hard = 0;
    }
}

void checkpoint() {
    if (poll_input && !poll_input()) return;
    const std::uint32_t hard = search_clock.hard_ms;
    std::uint64_t& next = search_clock.next_checkpoint;
    if (!hard) {
        next = node_count + 1000000;
        return;
    }
    const std::uint32_t e = elapsed_ms();
    if (e >= hard) {
        search_stopped = true;
    } else if (e > 0) {
        // A fifth of the nodes the remaining time allows at the speed so far.
        const std::uint64_t interval = std::uint64_t(hard - e) * (node_count / e) / 5;
        // Example: 2000 nodes per ms with 500 ms left gives 200000 nodes.
        next = node_count + std::clamp<std::uint64_t>(interval, 10000, 1000000);
    } else {
        // In the first millisecond the speed is unknown, so the spacing depends only on the time
        // left.
        next = node_count + (hard - e >= 5000 ? 1000000 : 10000);
    }
}

}  // namespace tovek
