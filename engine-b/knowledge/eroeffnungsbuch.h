// The opening book as the search asks it. Book files are not read yet: an
// absent book simply has no move, so every probe finds nothing.
#pragma once

#include <string>

#include "board/stellung.h"

namespace halveric {

class Eroeffnungsbuch_t {
public:
    // The book move for the position from the book file `datei`, and the
    // move expected in reply; false when the book has none.
    bool zug(const std::string& /*datei*/, const Stellung_t& /*st*/, Zug_t& /*zug*/, Zug_t& /*ponder*/) const {
        return false;
    }
};

}  // namespace halveric
