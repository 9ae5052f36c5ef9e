// The option table: the "uci" option lines and the "setoption" command.
#pragma once

#include <string_view>
#include <vector>

#include "search/search_state.h"

namespace varnok {

// One "option name ..." line per option, in the table's order.
void printOptionLines();

// "setoption name <name> [value <value>]": `tokens` are the words of the line
// and `rawLine` the line itself, from which a value is taken with its blanks.
void setOption(const std::vector<std::string_view>& tokens, std::string_view rawLine);

// Rebuilds the evaluation tables from the weights in force and clears the
// transposition table, whose scores depend on them. Only while no search runs.
void rebuildEvaluation();

// The option values a search started now runs with.
SearchOptions searchOptionsInForce();

// Applies what waited for the search to end: "Hash" and "Clear Hash" lines,
// a rebuild of the evaluation tables and a new "table memory". Neither table
// is replaced or cleared under a running search.
void applyDeferredOptions();

}  // namespace varnok
