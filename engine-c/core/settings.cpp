/*
 * Holds the shared search settings and the front-end hooks. Output goes to standard output,
 * flushed after each line, until the hook is replaced.
 */
#include "settings.h"

#include <cstdio>

namespace tovek {

namespace {

void write_to_stdout(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

SearchSettings settings;
LineWriter write_output = write_to_stdout;
LineWriter write_log = nullptr;
InputPoll poll_input = nullptr;

}  // namespace tovek
