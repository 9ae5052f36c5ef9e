/*
 * Splits command lines into tokens and reads decimal numbers from them. The tokens are views into
 * the caller's line, so they stay valid only while that string lives and is unchanged.
 */
#include "front/tokenizer.h"

#include <charconv>

namespace varnok {

std::vector<std::string_view> tokenize(std::string_view line) {
    constexpr std::string_view Separators = " \t\r\n";
    std::vector<std::string_view> tokens;
    std::size_t pos = line.find_first_not_of(Separators);
    while (pos != std::string_view::npos) {
        const std::size_t end = line.find_first_of(Separators, pos);
        tokens.push_back(line.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
        // Stops once the last token reaches the end of the line; otherwise skips the run of
        // separators.
        pos = end == std::string_view::npos ? end : line.find_first_not_of(Separators, end);
    }
    return tokens;
}

std::uint64_t parseNumber(std::string_view token) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    // "12ab" reads as 12; a sign or an overflow reads as 0.
    return error == std::errc() ? value : 0;
}

}  // namespace varnok
