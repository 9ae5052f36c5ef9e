// Writing files so that a job killed at any moment leaves a valid file: a
// file that is replaced is written whole beside the old one and renamed over
// it; a file that grows gets whole lines, each piece in one write. Reading
// files so that a folder or a failing disk is an answer, never an exception.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace halveric {

// Writes `inhalt` into "<pfad>.neu", flushes it to disk and renames it to
// `pfad`. On any failure the old file stays as it was and the new one is
// removed; returns false.
bool ersetzeDatei(const std::string& pfad, std::string_view inhalt);

enum class Lesung { Gelesen, Fehlt, Unlesbar };

// Renames `von` to `nach`, replacing a file of that name in one step (which
// the C library's rename does not do on Windows).
bool benenneUm(const std::string& von, const std::string& nach);

// The whole file. Fehlt when there is no such file, Unlesbar when it exists
// but cannot be read (a folder, no permission, a read error); `grund` then
// receives the system's reason when given.
Lesung liesDatei(const std::string& pfad, std::string& inhalt, std::string* grund = nullptr);

// The file opened for reading in binary mode; nullptr with errno set when it
// cannot be opened or is a folder (which the C library would open and then
// fail to read).
std::FILE* oeffneLesedatei(const std::string& pfad);

// Whether `pfad` names an existing folder.
bool istOrdner(const std::string& pfad);

// Whether two paths name the same existing file (the same file system entry,
// whatever the names), so that a job never empties the file it reads.
bool gleicheDatei(const std::string& a, const std::string& b);

// A file opened for appending (or emptied first); each piece of text is given
// to the system in one write, so only whole pieces ever reach the file.
class Anhaengedatei_t {
public:
    Anhaengedatei_t() = default;
    ~Anhaengedatei_t() { schliesse(); }
    Anhaengedatei_t(const Anhaengedatei_t&) = delete;
    Anhaengedatei_t& operator=(const Anhaengedatei_t&) = delete;

    bool oeffne(const std::string& pfad, bool leeren);
    bool istOffen() const { return fd_ >= 0; }
    bool schreibe(std::string_view text);
    void schliesse();

private:
    int fd_ = -1;
};

}  // namespace halveric
