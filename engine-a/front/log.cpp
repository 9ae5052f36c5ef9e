#include "front/log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "edition.h"
#include "front/engine_clock.h"

namespace varnok {

namespace {

constexpr std::size_t LineBufferSize = 256;

double programStart = 0;
std::FILE* logFile = nullptr;
// The input thread and the main thread both write; one lock keeps each line
// whole and the file handle stable while a line is written.
std::mutex logMutex;

}  // namespace

void markProgramStart() { programStart = engineClock(); }

void openLog(const std::string& name) {
    std::lock_guard lock(logMutex);
    if (logFile) std::fclose(logFile);
    logFile = name == "<empty>" ? nullptr : std::fopen(name.c_str(), "a+");
}

bool logOpen() {
    std::lock_guard lock(logMutex);
    return logFile != nullptr;
}

void logLine(const char* format, ...) {
    if (!logOpen()) return;
    char line[LineBufferSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    logMessage(line);
}

void logMessage(const char* message) {
    std::lock_guard lock(logMutex);
    if (!logFile) return;
    if constexpr (StampedLog) std::fprintf(logFile, "%10.3f %.255s", engineClock() - programStart, message);
    else std::fprintf(logFile, "%.255s", message);
    std::fflush(logFile);
}

}  // namespace varnok
