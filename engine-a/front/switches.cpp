/*
 * Reads the command line into a Switches record, one argument at a time. Each argument must start
 * with "-" and is matched by name without regard to case; "-log" and "-cpu" take the next argument
 * as their value, and "-pgn" and "-quiet" are accepted with no effect. Any other argument prints
 * an error and the usage text and ends the process with status -1.
 */
#include "front/switches.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "front/tokenizer.h"
#include "front/uci.h"

namespace varnok {

namespace {

[[noreturn]] void commandLineError(const char* program) {
    std::fprintf(stderr, "\nusage: %s {options} \n\n", program);
    std::fputs("  -log FILE      log file name\n", stderr);
    std::fputs("  -help          display this help message\n", stderr);
    std::fputs("\n", stderr);
    endProcess(-1);
}

// The argument after its "-", compared with a switch name without regard to case.
bool named(const char* argument, std::string_view name) {
    // std::equal over both ranges also needs equal lengths, so "-LOG" matches "log" but "-logfile"
    // does not.
    const std::string_view rest(argument + 1);
    return std::equal(rest.begin(), rest.end(), name.begin(), name.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

}  // namespace

Switches readSwitches(int argc, char** argv) {
    Switches switches;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (argument[0] != '-') {
            std::fprintf(stderr, "Error in command line processing.  option expected at argument %d\n", i);
            commandLineError(argv[0]);
        }
        // Checked before any match, so a trailing "-log" or "-cpu" never reads past the last
        // argument.
        const bool takesValue = named(argument, "log") || named(argument, "cpu");
        if (takesValue && i + 1 >= argc) {
            std::fputs("Error.  No argument.\n", stderr);
            commandLineError(argv[0]);
        }
        // A repeated switch overwrites the earlier value; "-cpu 200" gives 64, and "-cpu abc"
        // gives 0.
        if (named(argument, "bench")) switches.bench = true;
        else if (named(argument, "log")) switches.logFile = argv[++i];
        // A count far beyond any processor's is taken as the largest sound one.
        else if (named(argument, "cpu")) switches.cpu = int(std::min<std::uint64_t>(parseNumber(argv[++i]), 64));
        else if (!named(argument, "pgn") && !named(argument, "quiet")) {
            std::fprintf(stderr, "Error. option %s not found.\n", argument);
            commandLineError(argv[0]);
        }
    }
    return switches;
}

}  // namespace varnok
