// The two switches of the command line: "-l" (log file) and "-h N" (hash
// megabytes). Compared exactly; anything else is ignored.
#pragma once

#include <cstdint>
#include <string>

namespace tovek {

struct CommandLine {
    bool log = false;
    std::uint16_t hash_mb = 128;
};

CommandLine read_command_line(int argc, const char* const* argv);

// The program's own file: the running executable's path, or the name it was
// started by when the system cannot tell.
std::string program_file(const char* argv0);

}  // namespace tovek
