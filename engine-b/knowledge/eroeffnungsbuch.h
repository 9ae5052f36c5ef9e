// The opening book as the search asks it: the text book named by "BookFile",
// loaded on first use and again when the name or the file changes, and a move
// drawn at random in proportion to the weights.
#pragma once

#include <cstdint>
#include <string>

#include "board/stellung.h"
#include "textbuch.h"

namespace halveric {

class Eroeffnungsbuch_t {
public:
    // The book move for the position from the book file `datei`, and the
    // move expected in reply (0 when the book has none); false when the book
    // has no move. A file that cannot be parsed is reported once and gives none.
    bool zug(const std::string& datei, const Stellung_t& st, Zug_t& zug, Zug_t& ponder);

private:
    void lade(const std::string& datei);

    std::string datei_;
    std::int64_t stand_ = 0;  // the file's modification time and size (-1: missing) when it was loaded
    std::int64_t groesse_ = -2;
    Textbuch_t buch_;
};

}  // namespace halveric
