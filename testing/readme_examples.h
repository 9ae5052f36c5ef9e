// The shell examples of a Markdown file and the answers it promises for them.
//
// An example is a fenced block marked `sh`, `shell` or `bash`. The comment
// lines right after its closing fence say what running it must give:
//
//     <!-- output has: REGEX -->         some output line matches REGEX
//     <!-- output ends with: REGEX -->   the last non-empty output line matches REGEX
//     <!-- not run by the test: WHY -->  the example is not run, for the reason given
//
// (a regular expression matches the whole line). A run example must also end
// with exit status 0.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace readme {

struct Example {
    std::string section;  // the heading above the example
    int line = 0;         // the line of its opening fence, counted from 1
    std::string command;  // the text between the fences
    std::vector<std::string> outputHas;
    std::optional<std::string> outputEndsWith;
    std::optional<std::string> notRunBecause;
    // What is wrong with the way the example is written (no promised answer,
    // a comment the reader does not know); empty when nothing is.
    std::string fault;
};

std::vector<Example> read_examples(std::string_view markdown);

// A name for the example fit for a test name: its section's words and its
// number within the section, e.g. "tovek_2".
std::string test_name(const Example& example, int numberInSection);

}  // namespace readme
