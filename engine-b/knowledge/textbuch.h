// The text opening book: whitespace-separated tokens, each list of items
// ended by a token beginning with "*"; an item is a move in coordinate
// notation, its weight, and the list of the position after it. "startpos" at
// the top returns to the initial position. Loaded, it is an array of entries
// sorted by the White-to-move key.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "board/stellung.h"

namespace halveric {

struct Bucheintrag_t {
    std::uint64_t schluessel;
    std::int32_t gewicht;
    std::uint32_t zug;  // normalised
};
static_assert(sizeof(Bucheintrag_t) == 16);

class Textbuch_t {
public:
    // Reads the file; on failure the book is empty and `fehler` says why and where.
    bool lade(const std::string& datei, std::string& fehler);
    // Reads book text; as lade.
    bool leseText(const std::string& text, std::string& fehler);

    bool leer() const { return eintraege_.empty(); }
    std::size_t groesse() const { return eintraege_.size(); }
    // The entries of a position, in the order the book holds them.
    std::span<const Bucheintrag_t> eintraege(const Stellung_t& st) const;

private:
    std::vector<Bucheintrag_t> eintraege_;
};

}  // namespace halveric
