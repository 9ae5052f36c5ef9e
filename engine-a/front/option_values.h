// The values of the UCI options, as the option table (options.h) sets them
// and the search, the clock and the front end read them.
#pragma once

#include <string>

#include "edition.h"

namespace varnok {

struct OptionValues {
    int ponder = 1;
    int hash = DefaultHash;
    int ownBook = 1;
    int multiPV = 1;
    std::string bookFile = "varnok.bin";
    std::string logFile = "<empty>";
    // Check options.
    int analyseMode = 0;
    int useLmr = 1;
    int nullMovePruning = 1;
    int bestBookLine = DefaultBestBookLine;
    int minimalReporting = 0;
    // Check options of the early edition only.
    int deterministic = 0;
    int specialNodeLevel = 0;
    // Spin options.
    int tableMemory = 64;
    int threads = 1;
    int moveOverhead = DefaultMoveOverhead;
    int drawScore = -7;
    int aggressiveness = 0;
    // Spin options of the early edition only: the depth (half plies) above
    // which a node without a table move deepens internally to find one, and
    // the depth (plies) up to which futility pruning applies.
    int internalDeepeningDepth = 11;
    int futilityPlies = 7;
};

// The command-line switch "-cpu" of the early edition; 0 when not given.
extern int cpuSwitch;

extern OptionValues optionValues;

}  // namespace varnok
