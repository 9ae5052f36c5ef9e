// The limits of a "go" command, read the way the search expects them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "search/time_control.h"

namespace varnok {

struct GoRequest {
    // "go perft N": count move paths of depth N instead of searching (a
    // depth of 0 means N was missing or not a number).
    bool perft = false;
    int perftDepth = 0;
    bool infinite = false;
    bool ponder = false;
    // Clock values in milliseconds.
    std::uint64_t whiteTime = 0, blackTime = 0, whiteIncrement = 0, blackIncrement = 0;
    std::uint64_t movesToGo = 0;
    std::uint64_t moveTime = 0;
    std::uint64_t depth = 0;
    std::uint64_t nodeLimit = NoNodeLimit;
    // Each move text of "searchmoves" followed by one blank.
    std::string searchMoves;
};

// Reads the tokens after "go". A token that is no key word ends the walk,
// unless a "searchmoves" list is running, which collects it.
GoRequest parseGo(std::span<const std::string_view> tokens);

}  // namespace varnok
