// The book calculation mode ("--book"): the tree of "Buchberechnung.bin" is
// grown by searching, printed, exported as a text book, or extended by the
// games of a PGN file.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace halveric {

// What the calculation works with; a test passes smaller searches.
struct Buchrahmen_t {
    std::string datei = "Buchberechnung.bin";
    std::string pgnDatei = "Buchberechnung.tmp.bin";  // where "pgn" saves
    std::int64_t restzeit = 22500000000;  // node budget handed to the time allocation, ten moves to go
    int hashMiB = 2000;
    int arbeiter = 8;
    std::chrono::milliseconds fortschritt{10000};  // how often the progress line is written
};

// The whole argument vector, "--book" first; the program's exit status
// (-1 for wrong parameters).
int buchberechnung(int argc, char** argv, const Buchrahmen_t& rahmen = {});

}  // namespace halveric
