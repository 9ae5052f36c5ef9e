/*
 * Keeps files whole across crashes and turns read failures into answers. ersetzeDatei writes a
 * sibling "<pfad>.neu", syncs it and renames it over the target through benenneUm. liesDatei and
 * oeffneLesedatei report folders and errors as a result and errno. Anhaengedatei_t holds one
 * descriptor that oeffne opens, schreibe feeds and schliesse or the destructor releases, and each
 * system call is chosen for Windows or POSIX at compile time.
 */
#include "dateiablage.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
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

bool benenneUm(const std::string& von, const std::string& nach) {
#ifdef _WIN32
    // MOVEFILE_WRITE_THROUGH makes the call return only after the move has been flushed to disk.
    return ::MoveFileExA(von.c_str(), nach.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    return std::rename(von.c_str(), nach.c_str()) == 0;
#endif
}

bool ersetzeDatei(const std::string& pfad, std::string_view inhalt) {
    // The temporary lives beside the target, so the rename stays within one file system; a ".neu"
    // left by an earlier failed run is simply truncated by "wb".
    const std::string neu = pfad + ".neu";
    std::FILE* f = std::fopen(neu.c_str(), "wb");
    if (!f) return false;
    bool gut = std::fwrite(inhalt.data(), 1, inhalt.size(), f) == inhalt.size();
    // fflush is called before gut is tested, so it runs even after a short write; the stdio buffer
    // must reach the system before the sync below.
    gut = std::fflush(f) == 0 && gut;
#ifdef _WIN32
    // The sync is skipped once a step has failed; it puts the bytes on disk before the rename can
    // make them the file's content.
    gut = gut && ::_commit(_fileno(f)) == 0;
#else
    gut = gut && ::fsync(fileno(f)) == 0;
#endif
    // fclose is placed first in the expression, so the stream is closed on every path.
    gut = std::fclose(f) == 0 && gut;
    if (gut && benenneUm(neu, pfad)) return true;
    // Also runs when only the rename failed, leaving the old file in place and no leftover beside
    // it.
    std::remove(neu.c_str());
    return false;
}

namespace {

// Detects a folder that fopen managed to open, by the mode of the open descriptor.
bool offenerOrdner(std::FILE* f) {
#ifdef _WIN32
    struct _stat64 info;
    return ::_fstat64(::_fileno(f), &info) == 0 && (info.st_mode & _S_IFMT) == _S_IFDIR;
#else
    struct stat info;
    return ::fstat(fileno(f), &info) == 0 && S_ISDIR(info.st_mode);
#endif
}

#ifdef _WIN32
// Volume and file index: what tells files apart on Windows, where the C
// library's st_ino is always 0.
bool dateikennung(const std::string& pfad, BY_HANDLE_FILE_INFORMATION& info) {
    // Access 0 only queries attributes, FILE_FLAG_BACKUP_SEMANTICS lets folders be opened too, and
    // the share flags leave other users of the file unhindered.
    const HANDLE h = ::CreateFileA(pfad.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const bool gut = ::GetFileInformationByHandle(h, &info) != 0;
    ::CloseHandle(h);
    return gut;
}
#endif

}  // namespace

std::FILE* oeffneLesedatei(const std::string& pfad) {
    std::FILE* f = std::fopen(pfad.c_str(), "rb");
    if (f && offenerOrdner(f)) {
        std::fclose(f);
        // Set after fclose, which may itself change errno.
        errno = EISDIR;
        return nullptr;
    }
    return f;
}

Lesung liesDatei(const std::string& pfad, std::string& inhalt, std::string* grund) {
    inhalt.clear();
    std::FILE* f = oeffneLesedatei(pfad);
    if (!f) {
        // Saved at once, before strerror or any other call can overwrite errno.
        const int fehler = errno;
        if (grund) *grund = std::strerror(fehler);
        return fehler == ENOENT ? Lesung::Fehlt : Lesung::Unlesbar;
    }
    // 64 KiB on the stack per call.
    char puffer[1 << 16];
    std::size_t n;
    while ((n = std::fread(puffer, 1, sizeof puffer, f)) > 0) inhalt.append(puffer, n);
    // fread returns 0 both at end of file and on error; ferror tells the two apart.
    const bool gut = !std::ferror(f);
    const int fehler = errno;
    std::fclose(f);
    if (gut) return Lesung::Gelesen;
    if (grund) *grund = std::strerror(fehler);
    inhalt.clear();
    return Lesung::Unlesbar;
}

bool istOrdner(const std::string& pfad) {
#ifdef _WIN32
    struct _stat64 info;
    return ::_stat64(pfad.c_str(), &info) == 0 && (info.st_mode & _S_IFMT) == _S_IFDIR;
#else
    struct stat info;
    return ::stat(pfad.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
#endif
}

bool gleicheDatei(const std::string& a, const std::string& b) {
#ifdef _WIN32
    BY_HANDLE_FILE_INFORMATION x, y;
    return dateikennung(a, x) && dateikennung(b, y) && x.dwVolumeSerialNumber == y.dwVolumeSerialNumber &&
           x.nFileIndexHigh == y.nFileIndexHigh && x.nFileIndexLow == y.nFileIndexLow;
#else
    struct stat x, y;
    // Both paths must exist; a missing one gives false, never a match.
    return ::stat(a.c_str(), &x) == 0 && ::stat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
#endif
}

bool Anhaengedatei_t::oeffne(const std::string& pfad, bool leeren) {
    // Reopening closes any earlier descriptor first, so an object holds at most one.
    schliesse();
    // O_APPEND makes each write land at the current end of the file; mode 0644 applies only when
    // the file is created.
    fd_ = ::open(pfad.c_str(), O_WRONLY | O_CREAT | Binaer | (leeren ? O_TRUNC : O_APPEND), 0644);
    return fd_ >= 0;
}

bool Anhaengedatei_t::schreibe(std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd_, text.data(), text.size());
        // A write interrupted by a signal before any byte went out is retried.
        if (n < 0 && errno == EINTR) continue;
        // A zero return counts as failure, so the loop cannot spin without progress; a short write
        // continues with the rest of the text.
        if (n <= 0) return false;
        text.remove_prefix(std::size_t(n));
    }
    return true;
}

void Anhaengedatei_t::schliesse() {
    if (fd_ >= 0) ::close(fd_);
    // Reset so that a second call, or the destructor after it, closes nothing.
    fd_ = -1;
}

}  // namespace halveric
