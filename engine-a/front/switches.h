// The early edition's command line: switches that start with "-", their
// names compared without regard to case.
#pragma once

#include <string>

namespace varnok {

struct Switches {
    // "-bench": the five-pass benchmark instead of the UCI mode.
    bool bench = false;
    // "-log FILE": the log file to open, or empty.
    std::string logFile;
    // "-cpu N": 0 when not given.
    int cpu = 0;
};

// Reads the arguments after the program name. An argument without "-", an
// unknown switch or a missing argument ends the process with exit status -1
// after the error and the usage text on standard error.
Switches readSwitches(int argc, char** argv);

}  // namespace varnok
