// The engine's two channels: standard output, flushed line by line, and the
// optional log file that copies the protocol traffic.
#pragma once

#include <string>
#include <string_view>

namespace tovek {

// Standard output only.
void say(std::string_view line);
// Standard output and the log: the lines that carry results and answers.
void answer(std::string_view line);
// The log only; dropped while no log is open.
void log_line(std::string_view line);
// An input line in the log: "> " between searches, ">>" during a search.
void log_input(std::string_view prefix, std::string_view line);

// The log's name: the program file's name without its folder and without its
// last "." and what follows, then `suffix`, then ".log".
std::string log_file_name(std::string_view programPath, std::string_view suffix);

// Set at start: whether the log switch is on, and the program file.
void configure_log(bool enabled, std::string_view programPath);
// Opens the log (truncating it) in the current folder when the switch is on,
// and makes it the search's log writer. Errors leave the log closed.
void open_log(std::string_view suffix);

}  // namespace tovek
