#include "front/input_peek.h"

#ifdef _WIN32
#define NOMINMAX
#include <windows.h>
#else
#include <poll.h>
#include <sys/stat.h>
#endif

namespace varnok {

#ifdef _WIN32

// Only a pipe can be asked; a console holds key presses rather than lines,
// and some pipes (wine's) refuse to be asked: both answer false.
bool unreadBytesOnStandardInput() {
    static const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    static const bool pipe = GetFileType(input) == FILE_TYPE_PIPE;
    DWORD waiting = 0;
    return pipe && PeekNamedPipe(input, nullptr, 0, nullptr, &waiting, nullptr) && waiting > 0;
}

#else

namespace {

// A pipe, a socket or a terminal; a file is always ready to be read.
bool askable() {
    struct stat s{};
    return fstat(0, &s) == 0 && (S_ISFIFO(s.st_mode) || S_ISSOCK(s.st_mode) || S_ISCHR(s.st_mode));
}

}  // namespace

bool unreadBytesOnStandardInput() {
    static const bool canAsk = askable();
    pollfd input{0, POLLIN, 0};
    return canAsk && poll(&input, 1, 0) > 0 && (input.revents & POLLIN);
}

#endif

}  // namespace varnok
