// The values of the UCI options, as the option table (options.h) sets them
// and the search, the clock and the front end read them.
#pragma once

#include <string>

namespace varnok {

struct OptionValues {
    int ponder = 1;
    int hash = 128;
    int ownBook = 1;
    int multiPV = 1;
    std::string bookFile = "varnok.bin";
    std::string logFile = "<empty>";
    // Check options.
    int analyseMode = 0;
    int useLmr = 1;
    int nullMovePruning = 1;
    int bestBookLine = 0;
    int minimalReporting = 0;
    // Spin options.
    int tableMemory = 64;
    int threads = 1;
    int moveOverhead = 10;
    int drawScore = -7;
    int aggressiveness = 0;
};

extern OptionValues optionValues;

}  // namespace varnok
