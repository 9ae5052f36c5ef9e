// Start-up of tovek: banner, switches, tables, the initial position, then the
// first input word chooses what the process does for the rest of its life.
#include <csignal>
#include <string>

#include "bench_mode.h"
#include "board.h"
#include "command_line.h"
#include "hash_table.h"
#include "identity.h"
#include "init.h"
#include "input.h"
#include "notation.h"
#include "output.h"
#include "perft_mode.h"
#include "position_base.h"
#include "uci_driver.h"
#include "words.h"
#include "xboard_driver.h"

using namespace tovek;

namespace {

constexpr std::size_t WordLimit = 4096;

std::string next_word() {
    std::string word;
    input::read_word(word, WordLimit);
    return word;
}

}  // namespace

int main(int argc, char** argv) {
    // A reader that went away must not end the process by a signal: writes
    // then fail quietly and the end of input ends the process.
#ifdef SIGPIPE  // Windows has none: a write to a closed pipe just fails there
    std::signal(SIGPIPE, SIG_IGN);
#endif
    // xboard interrupts an engine that does not ask it not to (the features
    // stay as they are) whenever it wants its attention: before it relays a
    // move, on "move now", in analysis. The command that follows says what
    // to do, and the search reads it at its next poll.
    std::signal(SIGINT, SIG_IGN);

    say(EngineName);
    say(Credit);
    const CommandLine commandLine = read_command_line(argc, argv);
    configure_log(commandLine.log, program_file(argc > 0 ? argv[0] : nullptr));

    init_core();
    resize_hash(commandLine.hash_mb);
    set_from_fen(StartFen);

    const std::string mode = next_word();
    if (equal_ignoring_case(mode, "xboard")) {
        run_xboard_driver();
    } else if (equal_ignoring_case(mode, "uci")) {
        run_uci_driver();
    } else if (equal_ignoring_case(mode, "perft")) {
        run_perft_self_test();
    } else if (equal_ignoring_case(mode, "test")) {
        run_benchmark();
    } else if (equal_ignoring_case(mode, "base")) {
        const std::string gameFile = next_word();
        run_position_base(gameFile, read_integer(next_word()));
    }
    return 0;
}
