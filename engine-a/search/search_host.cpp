/*
 * Holds the hook record the search calls. Its defaults read no input, keep no log, offer no book
 * move and measure seconds on the steady clock from static initialization. connectSearchHost
 * resets every hook to its default before copying each non-null one it is given. A hook left null
 * in a later call therefore goes back to its default.
 */
#include "search/search_host.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>

namespace varnok {

namespace {

const auto clockZero = std::chrono::steady_clock::now();

void noInput() {}
bool noInputWaiting() { return false; }
bool noLog() { return false; }
void discardLog(const char*) {}
double steadySeconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now() - clockZero).count(); }
Move noBookMove(const Position&) { return NullMove; }

constexpr SearchHost DefaultHost{noInput, noInput, noInputWaiting, noLog, discardLog, steadySeconds, noBookMove};

template <class Hook>
void take(Hook& hook, Hook given) {
    // A null hook leaves the default in place, so the search never calls through a null pointer
    // here.
    if (given) hook = given;
}

}  // namespace

SearchHost searchHost = DefaultHost;

void connectSearchHost(const SearchHost& host) {
    searchHost = DefaultHost;
    take(searchHost.pollInput, host.pollInput);
    take(searchHost.waitForInput, host.waitForInput);
    take(searchHost.inputWaiting, host.inputWaiting);
    take(searchHost.logWanted, host.logWanted);
    take(searchHost.writeLog, host.writeLog);
    take(searchHost.clock, host.clock);
    take(searchHost.probeBook, host.probeBook);
}

void searchLog(const char* format, ...) {
    if (!searchHost.logWanted()) return;
    char line[256];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts longer output to 255 characters plus the terminator.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    searchHost.writeLog(line);
}

}  // namespace varnok
