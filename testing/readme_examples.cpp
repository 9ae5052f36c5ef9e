/*
 * Splits a Markdown text into lines and finds the fenced blocks whose info string is sh, shell or
 * bash. Each such block becomes an Example holding the nearest heading above it, the 1-based line
 * of its opening fence and its body. The HTML comment lines right after the closing fence are
 * matched against a small label table and read as promises. An unknown comment, an unclosed fence
 * or a missing promise is stored in the example's fault rather than thrown.
 */
#include "readme_examples.h"

#include <cctype>

namespace readme {

namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// The views point into the caller's text, which must outlive them; a final newline adds no empty
// line, while "a\n\nb" gives "a", "", "b".
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

bool is_fence(std::string_view line) { return trimmed(line).starts_with("```"); }

bool is_shell(std::string_view info) { return info == "sh" || info == "shell" || info == "bash"; }

// The text of an HTML comment line, or nothing when the line is not one.
std::optional<std::string_view> comment_text(std::string_view line) {
    line = trimmed(line);
    if (!line.starts_with("<!--") || !line.ends_with("-->")) return std::nullopt;
    // Strips the 4 characters of "<!--" and the 3 of "-->", so "<!-- output has: x -->" gives
    // "output has: x".
    return trimmed(line.substr(4, line.size() - 7));
}

// Reads one promise into the example; false when the comment is none.
bool read_promise(std::string_view comment, Example& example) {
    struct Kind {
        std::string_view label;
        void (*keep)(Example&, std::string_view);
    };
    // Labels are tried in order and the first prefix that matches wins; repeated "output has:"
    // lines pile up, while a repeated "output ends with:" keeps the last one.
    static constexpr Kind kinds[] = {
        {"output has:", [](Example& e, std::string_view v) { e.outputHas.emplace_back(v); }},
        {"output ends with:", [](Example& e, std::string_view v) { e.outputEndsWith = std::string(v); }},
        {"not run by the test:", [](Example& e, std::string_view v) { e.notRunBecause = std::string(v); }},
    };
    for (const Kind& kind : kinds) {
        if (!comment.starts_with(kind.label)) continue;
        kind.keep(example, trimmed(comment.substr(kind.label.size())));
        return true;
    }
    return false;
}

}  // namespace

std::vector<Example> read_examples(std::string_view markdown) {
    const std::vector<std::string_view> lines = split_lines(markdown);
    std::vector<Example> examples;
    std::string section;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (line.starts_with("#")) {
            // Only lines starting at column 0 count as headings; "## Using it" becomes "Using it".
            section = std::string(trimmed(line.substr(line.find_first_not_of('#'))));
            continue;
        }
        if (!is_fence(line)) continue;
        // Only an exact info string counts, so "```sh title" is not a shell example.
        const std::string_view info = trimmed(trimmed(line).substr(3));
        const std::size_t open = i;
        std::string body;
        // Lines are consumed up to the closing fence even for non-shell blocks, so a "# ..." line
        // inside any block is never taken as a heading; i ends on the closing fence or at
        // lines.size().
        for (++i; i < lines.size() && !is_fence(lines[i]); ++i) {
            body += lines[i];
            body += '\n';
        }
        if (!is_shell(info)) continue;

        Example example{section, int(open) + 1, body, {}, {}, {}, {}};
        if (i == lines.size()) example.fault = "the fence is never closed";
        // Only comment lines that directly follow the fence are read; a blank line ends the
        // promises, and only the first unknown comment is kept as the fault.
        for (std::size_t k = i + 1; k < lines.size(); ++k) {
            const auto comment = comment_text(lines[k]);
            if (!comment) break;
            if (!read_promise(*comment, example) && example.fault.empty())
                example.fault = "a comment that promises nothing known (the forms are in testing/readme_examples.h): " + std::string(*comment);
        }
        if (example.outputHas.empty() && !example.outputEndsWith && !example.notRunBecause && example.fault.empty())
            example.fault = "no promised answer after the closing fence (the forms are in testing/readme_examples.h)";
        examples.push_back(std::move(example));
    }
    return examples;
}

// Runs of non-alphanumeric characters become one underscore, and leading or trailing runs are
// dropped: "Using it" gives "Using_it", and an empty section gives "top_1".
std::string test_name(const Example& example, int numberInSection) {
    std::string name;
    bool gap = false;
    for (char c : example.section) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            if (gap && !name.empty()) name += '_';
            name += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    if (name.empty()) name = "top";
    return name + "_" + std::to_string(numberInSection);
}

}  // namespace readme
