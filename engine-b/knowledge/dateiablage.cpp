#include "dateiablage.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace halveric {

namespace {
// The bytes go out as given: no line-end translation on Windows.
#ifdef _WIN32
constexpr int Binaer = O_BINARY;
#else
constexpr int Binaer = 0;
#endif
}  // namespace

bool ersetzeDatei(const std::string& pfad, std::string_view inhalt) {
    const std::string neu = pfad + ".neu";
    std::FILE* f = std::fopen(neu.c_str(), "wb");
    if (!f) return false;
    bool gut = std::fwrite(inhalt.data(), 1, inhalt.size(), f) == inhalt.size();
    gut = std::fflush(f) == 0 && gut;
#ifdef _WIN32
    gut = gut && ::_commit(_fileno(f)) == 0;
#else
    gut = gut && ::fsync(fileno(f)) == 0;
#endif
    gut = std::fclose(f) == 0 && gut;
    if (gut && std::rename(neu.c_str(), pfad.c_str()) == 0) return true;
    std::remove(neu.c_str());
    return false;
}

bool liesDatei(const std::string& pfad, std::string& inhalt) {
    std::ifstream ein(pfad, std::ios::binary);
    if (!ein) return false;
    inhalt.assign(std::istreambuf_iterator<char>(ein), std::istreambuf_iterator<char>());
    return !ein.bad();
}

bool Anhaengedatei_t::oeffne(const std::string& pfad, bool leeren) {
    schliesse();
    fd_ = ::open(pfad.c_str(), O_WRONLY | O_CREAT | Binaer | (leeren ? O_TRUNC : O_APPEND), 0644);
    return fd_ >= 0;
}

bool Anhaengedatei_t::schreibe(std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd_, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(std::size_t(n));
    }
    return true;
}

void Anhaengedatei_t::schliesse() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace halveric
