// The settings the search reads and the hooks through which it talks to the
// front end: where its lines go, and the input poll at node checkpoints.
#pragma once

#include <cstdint>
#include <string_view>

namespace tovek {

struct SearchSettings {
    // The deepest iteration; above 98 the clock is on as well.
    std::uint8_t depth_limit = 99;
    bool post = true;          // print thinking lines
    bool uci_mode = false;     // UCI thinking lines, "info depth" and "info currmove"
    bool xboard_mode = false;  // xboard thinking lines (also the benchmark's)
    bool analyse_mode = false; // xboard analysis: no clock
    // Clock inputs, milliseconds unless said otherwise.
    std::uint32_t own_time = 0;
    std::uint32_t own_increment = 0;
    std::uint32_t moves_to_go = 0;
    std::uint32_t fixed_time = 0;  // per move
};

extern SearchSettings settings;

// Writes one line (without its line end). The output writer defaults to
// standard output, flushed per line; the log writer defaults to none.
using LineWriter = void (*)(std::string_view line);
extern LineWriter write_output;
extern LineWriter write_log;

// Looks at waiting input at a node-count checkpoint; may set the search's
// stop flag. Returns false to end the poll at once (the clock test is then
// skipped and the next node polls again). None by default.
using InputPoll = bool (*)();
extern InputPoll poll_input;

}  // namespace tovek
