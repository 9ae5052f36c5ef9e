#include "bench_mode.h"

#include <string>

#include "benchmark_positions.h"
#include "board.h"
#include "input_poll.h"
#include "output.h"
#include "search.h"
#include "settings.h"

namespace tovek {

void run_benchmark() {
    settings.xboard_mode = true;
    settings.fixed_time = 60000;
    // Up to ten minutes: "quit" must not wait for them.
    poll_input = poll_for_quit;
    int number = 0;
    for (const char* fen : BenchmarkPositions) {
        say("");
        say(std::to_string(++number) + " ---");
        set_from_fen(fen);
        think();  // only its thinking lines are shown
    }
}

}  // namespace tovek
