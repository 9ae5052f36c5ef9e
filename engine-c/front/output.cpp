/*
 * Sends lines to standard output and, once a driver has opened it, to a log file named after the
 * program. configure_log only stores the switch and the program path at start. open_log later
 * builds the file name from them and installs log_line as write_log, so nothing is logged before
 * that call. Every line is flushed as it is written.
 */
#include "output.h"

#include <cstdio>

#include "settings.h"

namespace tovek {

namespace {

bool logEnabled = false;
std::string programFile;
std::FILE* logFile = nullptr;

// Write errors are ignored: a vanished reader must not stop the engine.
void write_line(std::FILE* file, std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), file);
    std::fputc('\n', file);
    std::fflush(file);
}

}  // namespace

void say(std::string_view line) { write_output(line); }

void answer(std::string_view line) {
    write_output(line);
    log_line(line);
}

void log_line(std::string_view line) {
    if (logFile) write_line(logFile, line);
}

void log_input(std::string_view prefix, std::string_view line) {
    if (!logFile) return;
    std::string text(prefix);
    text += line;
    write_line(logFile, text);
}

std::string log_file_name(std::string_view programPath, std::string_view suffix) {
    std::string_view name = programPath;
    // Example: "/opt/tovek.exe" with suffix "_uci" gives "tovek_uci.log"; only '/' is treated as a
    // folder separator.
    if (const std::size_t slash = name.find_last_of('/'); slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    if (const std::size_t dot = name.find_last_of('.'); dot != std::string_view::npos)
        name = name.substr(0, dot);
    std::string file(name);
    file += suffix;
    file += ".log";
    return file;
}

void configure_log(bool enabled, std::string_view programPath) {
    logEnabled = enabled;
    programFile = programPath;
}

void open_log(std::string_view suffix) {
    // A second call keeps the log that is already open, so the first suffix stays.
    if (!logEnabled || logFile) return;
    logFile = std::fopen(log_file_name(programFile, suffix).c_str(), "w");
    if (logFile) write_log = log_line;
}

}  // namespace tovek
