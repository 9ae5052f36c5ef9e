// Looking through the lines a program answered with.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace varnok::test {

using Lines = std::vector<std::string>;

inline bool startsWith(const std::string& line, std::string_view prefix) { return line.rfind(prefix, 0) == 0; }

inline bool hasLine(const Lines& lines, const std::string& wanted) {
    return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}

}  // namespace varnok::test
