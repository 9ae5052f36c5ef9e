// The pieces of a command line: words separated by blanks (a tab belongs to
// its word) and the numbers written in them.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tovek {

std::vector<std::string_view> split_words(std::string_view line);

// The text after the first `n` words and the blanks that follow them, e.g.
// the FEN of "setboard <FEN>"; empty when the line has no more.
std::string_view text_after_words(std::string_view line, int n);

// The decimal integer that the text starts with: 0 when it starts with none,
// saturated at the type's bounds.
std::int64_t read_integer(std::string_view text);
// The same, as an unsigned 32-bit value: negative numbers read as 0.
std::uint32_t read_unsigned(std::string_view text);
// A decimal fraction of seconds ("0.1", "12", ".5") in whole milliseconds.
std::uint32_t read_seconds_as_ms(std::string_view text);

// `word` at index i, or empty past the end.
inline std::string_view word_at(const std::vector<std::string_view>& words, std::size_t i) {
    return i < words.size() ? words[i] : std::string_view{};
}

}  // namespace tovek
