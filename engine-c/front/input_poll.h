// The looks at waiting input that long jobs make while they run: the search's
// at its node-count checkpoints, a perft count's every so many moves (each
// installed as the core's poll hook by the mode that runs the job). Lines are
// handled by the rules of the running protocol or job.
#pragma once

#include <string>

namespace tovek {

// A line that an xboard search was stopped for, for the driver to run next;
// empty when there is none.
extern std::string pending_command;
// Set when "quit" (or the end of input) reached a UCI search or count: the
// driver still answers the search, then ends.
extern bool quit_requested;

// The search's poll. Reads the lines that are waiting, each of at most 127
// characters. False when an empty line ended the poll (the search's clock
// test is then skipped). The end of input stops the search as "stop" (UCI),
// "?" (an xboard search) or "exit" (an xboard analysis) would, and the
// driver then ends.
bool poll_for_input();

// The poll of a UCI "go perft" count: "isready" is answered, "stop" ends the
// count unfinished, "quit" too and then the program. At the end of input the
// count goes on and the program ends after it. Other lines are dropped.
bool poll_during_perft();

// The poll of the stand-alone jobs (the benchmark, the perft self-test):
// "quit" ends the program at once. Other lines are dropped; the end of input
// lets the job finish.
bool poll_for_quit();

}  // namespace tovek
