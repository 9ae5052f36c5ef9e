// Whether bytes wait on standard input that nobody has read yet, asked
// without reading them. The search's threads ask it while the input thread
// may itself be waiting for a processor behind them (input_queue.h).
#pragma once

namespace varnok {

// False where standard input cannot be asked without blocking or is always
// ready (a file), so a true answer means a reader will soon have a line.
bool unreadBytesOnStandardInput();

}  // namespace varnok
