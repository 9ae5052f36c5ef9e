/*
 * Splits command lines into blank-separated words and reads numbers from them without copying.
 * Every word and tail is a view into the caller's line, so the line must outlive them.
 * text_after_words skips words by the same rule as split_words, so its result starts where word n
 * would.
 */
#include "words.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace tovek {

std::vector<std::string_view> split_words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        // find gives npos for the last word, and min turns that into the line's end.
        const std::size_t end = std::min(line.find(' ', i), line.size());
        words.push_back(line.substr(i, end - i));
        i = end;
    }
    return words;
}

std::string_view text_after_words(std::string_view line, int n) {
    std::size_t i = 0;
    for (int k = 0; k < n; ++k) {
        while (i < line.size() && line[i] == ' ') ++i;
        while (i < line.size() && line[i] != ' ') ++i;
    }
    while (i < line.size() && line[i] == ' ') ++i;
    return line.substr(i);
}

std::int64_t read_integer(std::string_view text) {
    constexpr std::int64_t Max = std::numeric_limits<std::int64_t>::max();
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    // A sign alone, or text with no digits, reads as 0.
    if (negative || (!text.empty() && text[0] == '+')) ++i;
    std::int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        const int digit = text[i] - '0';
        // A value above (Max - digit) / 10 means value * 10 + digit would pass Max, so the value
        // sticks at Max from then on.
        value = value > (Max - digit) / 10 ? Max : value * 10 + digit;
    }
    return negative ? -value : value;
}

std::uint32_t read_unsigned(std::string_view text) {
    const std::int64_t value = read_integer(text);
    return std::uint32_t(std::clamp<std::int64_t>(value, 0, std::numeric_limits<std::uint32_t>::max()));
}

std::uint32_t read_seconds_as_ms(std::string_view text) {
    const std::size_t point = text.find('.');
    std::uint64_t ms = std::uint64_t(read_unsigned(text.substr(0, point))) * 1000;
    if (point != std::string_view::npos) {
        std::uint64_t scale = 100;
        // scale runs 100, 10, 1, and then 0 ends the loop. "12.345" gives 12000 + 300 + 40 + 5 =
        // 12345, any fourth decimal is ignored, and ".5" gives 0 + 500.
        for (std::size_t i = point + 1; i < text.size() && scale > 0; ++i, scale /= 10) {
            if (!std::isdigit(static_cast<unsigned char>(text[i]))) break;
            ms += std::uint64_t(text[i] - '0') * scale;
        }
    }
    return std::uint32_t(std::min<std::uint64_t>(ms, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace tovek
