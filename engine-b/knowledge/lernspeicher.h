// The learning store of the "book" commands: for each White-to-move position
// and move, the weighted sums of results credited to the move, from games and
// from searched positions. Kept between runs in a binary file.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "board/typen.h"

namespace halveric {

struct Lernsatz_t {
    double x = 0;  // weighted result sum
    double y = 0;  // weighted squared result sum
    double z = 0;  // weight sum
    float wert = 0, mittel = 0, streuung = 0;  // derived by the export
    std::uint32_t zug = 0;                    // normalised
    std::uint8_t besucht = 0;
    std::uint8_t rest[7] = {};  // 3 bytes and the record's alignment
};
static_assert(sizeof(Lernsatz_t) == 48);

struct Lernspeicher_t {
    bool gesperrt = false;      // learning updates records but makes none
    double schwelle = 0;        // least weight sum a move needs in the export
    double mindestbreite = 0;   // least value window in the export
    std::set<std::uint64_t> ausgeschlossen;  // games not to learn again
    std::map<std::uint64_t, std::vector<Lernsatz_t>> saetze;

    // Adds to the record of (key, move), making it unless the store is locked.
    void lerne(std::uint64_t schluessel, Zug_t zug, double dx, double dy, double dz);
    const Lernsatz_t* satz(std::uint64_t schluessel, Zug_t zug) const;
    std::size_t anzahlSaetze() const;

    // The binary file (little-endian). Writing replaces the file whole; reading
    // checks every count and value and changes the store only when the whole
    // file is sound; `fehler` says what is wrong.
    bool schreibe(const std::string& datei) const;
    bool lies(const std::string& datei, std::string& fehler);
};

}  // namespace halveric
