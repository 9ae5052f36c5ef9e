// The UCI command handler. The idle main loop calls it whenever input is
// waiting, and a running search calls it from its input poll, so every call
// handles at most one queued line.
#pragma once

#include <atomic>

namespace varnok {

// Set once "quit" has been taken from the queue; the next handler call ends the process.
extern std::atomic<bool> quitRequested;

void handleCommand();

// The search's input poll: handles one waiting line, if any, or the end of
// input once every line is handled, and ends the process at once when the
// line was "quit". Calls the search's main thread again while lines wait.
void handleWaitingInput();

// Waits until a line is queued (or "quit" was taken), then handles one.
void waitAndHandleCommand();

// The UCI mode's main loop: waits while no input is queued, then hands one
// line at a time to the handler. Never returns; the handler ends the process.
[[noreturn]] void runCommandLoop();

// Ends the process at once with `status`, after flushing the output streams.
[[noreturn]] void endProcess(int status);

}  // namespace varnok
