// Turns a "go" request into search limits and a time budget, and runs the
// search on the current position.
#pragma once

#include "board/position.h"
#include "front/go_command.h"

namespace varnok {

// Runs the search `request` asks for on `current`, which must stay in place
// while it runs. Returns once the search has answered with "bestmove".
void goSearch(const GoRequest& request, const Position& current);

}  // namespace varnok
