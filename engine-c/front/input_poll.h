// The search's look at waiting input, made at its node-count checkpoints
// (the drivers install it as the core's poll hook). Lines are handled by the
// rules of the running protocol; the end of input counts as "quit".
#pragma once

#include <string>

namespace tovek {

// A line that an xboard search was stopped for, for the driver to run next;
// empty when there is none.
extern std::string pending_command;
// Set when "quit" (or the end of input) reached a UCI search: the driver
// still answers "bestmove", then ends.
extern bool quit_requested;

// Reads the lines that are waiting, each of at most 127 characters. False
// when an empty line ended the poll (the search's clock test is then skipped).
bool poll_for_input();

}  // namespace tovek
