// The optional text log of input lines and search progress, off until the
// "Log File" option (the early edition: the "-log" switch) names a file.
#pragma once

#include <string>

namespace varnok {

// Log stamps count from this moment of start-up.
void markProgramStart();

// Closes any open log and, unless `name` is "<empty>", opens that file for
// appending. A file that cannot be opened leaves the log off.
void openLog(const std::string& name);

bool logOpen();

// Writes "%10.3f %s": the seconds since start-up and the formatted message,
// cut to 255 characters (the early edition writes no time); the message
// carries its own line end. Nothing is written while no log is open.
void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes one message that is already formatted, stamped as logLine stamps it.
void logMessage(const char* message);

}  // namespace varnok
