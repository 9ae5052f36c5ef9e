// Standard input as words and lines, read through a buffer of our own so that
// the search's poll can ask, without ever blocking, whether a whole line is
// waiting. Works the same on a pipe and on a terminal (in line mode a terminal
// delivers whole lines too).
#pragma once

#include <cstddef>
#include <string>

namespace tovek::input {

// The longest line kept, the longest any reader asks for: the rest of a
// longer line is dropped as it arrives.
constexpr std::size_t KeptLineLimit = 8191;

// Skips white space and reads one word; false at the end of input. A word
// keeps at most `limit` characters, the rest of it is dropped.
bool read_word(std::string& word, std::size_t limit);

// Reads the rest of the current line. The line end is consumed, a carriage
// return before it dropped; at most `limit` characters are kept and the rest
// of a longer line is dropped. False at the end of input with nothing left.
bool read_line(std::string& line, std::size_t limit);

// True when a whole line, or the end of input, can be read without waiting.
// Reads what is waiting (up to a bound per call) without blocking.
bool line_waiting();

}  // namespace tovek::input
