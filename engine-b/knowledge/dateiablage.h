// Writing files so that a job killed at any moment leaves a valid file: a
// file that is replaced is written whole beside the old one and renamed over
// it; a file that grows gets whole lines, each piece in one write.
#pragma once

#include <string>
#include <string_view>

namespace halveric {

// Writes `inhalt` into "<pfad>.neu", flushes it to disk and renames it to
// `pfad`. On any failure the old file stays as it was and the new one is
// removed; returns false.
bool ersetzeDatei(const std::string& pfad, std::string_view inhalt);

// The whole file; false when it cannot be opened.
bool liesDatei(const std::string& pfad, std::string& inhalt);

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
