#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace varnok {

// Splits a command line at blanks, tabs, carriage returns and line feeds;
// runs of separators give no empty tokens.
std::vector<std::string_view> tokenize(std::string_view line);

// A decimal number; text that does not parse reads as 0.
std::uint64_t parseNumber(std::string_view token);

}  // namespace varnok
