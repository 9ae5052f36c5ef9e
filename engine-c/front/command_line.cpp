#include "command_line.h"

#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "words.h"

namespace tovek {

CommandLine read_command_line(int argc, const char* const* argv) {
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-l") == 0) {
            line.log = true;
        } else if (std::strcmp(argv[i], "-h") == 0 && i + 1 < argc) {
            // The table allocation caps the size; here it is only cut to 16 bits.
            line.hash_mb = std::uint16_t(read_unsigned(argv[++i]));
        }
    }
    return line;
}

std::string program_file(const char* argv0) {
    char path[512];
#ifdef _WIN32
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    // A result that fills the buffer was cut short.
    if (n > 0 && n < sizeof path) return std::string(path, std::size_t(n));
#else
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    // A result that fills the buffer may have been cut short.
    if (n > 0 && n < ssize_t(sizeof path - 1)) return std::string(path, std::size_t(n));
#endif
    return argv0 ? argv0 : "";
}

}  // namespace tovek
