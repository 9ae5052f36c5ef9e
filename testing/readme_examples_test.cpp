// Every shell example of the README, run exactly as written against this
// build's programs, ends with the answer that the README promises beside it.
// The examples run in a scratch copy of the project folder (links to its
// entries) whose build/release/bin is this build's bin folder, so whatever
// they write lands there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include <stdlib.h>

#include "engine_process.h"
#include "readme_examples.h"

namespace readme {
// How a failing case names its example.
void PrintTo(const Example& example, std::ostream* out) { *out << "README.md line " << example.line; }
}  // namespace readme

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Generous: the machine may be shared, and one example is a benchmark.
constexpr auto ExampleSeconds = 240;

// A file that cannot be opened reads as empty, with no error; a missing README then yields no
// examples at all.
std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const std::vector<readme::Example>& readme_examples() {
    // Parsed once and shared by the instantiation and by example_names, so test index i names
    // example i.
    static const std::vector<readme::Example> examples = readme::read_examples(read_file(SOURCE_DIR "/README.md"));
    return examples;
}

class ScratchProject {
public:
    // mkdtemp makes a fresh directory. Each entry of SOURCE_DIR except build is linked into it,
    // and build/release/bin is linked to BIN_DIR. An example that runs build/release/bin/...
    // therefore uses this build's programs. Writes through the other links reach the source tree.
    ScratchProject() {
        std::string pattern = (fs::temp_directory_path() / "readme-example-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        for (const fs::directory_entry& entry : fs::directory_iterator(SOURCE_DIR))
            if (entry.path().filename() != "build") fs::create_directory_symlink(entry.path(), root_ / entry.path().filename());
        fs::create_directories(root_ / "build" / "release");
        fs::create_directory_symlink(BIN_DIR, root_ / "build" / "release" / "bin");
    }
    ~ScratchProject() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);  // removes the links, not what they point to
    }
    const fs::path& path() const { return root_; }

private:
    fs::path root_;
};

bool full_match(const std::string& line, const std::string& pattern) {
    // regex_match needs the whole line to match; the pattern is compiled on each call, and an
    // invalid pattern throws std::regex_error, failing the test.
    return std::regex_match(line, std::regex(pattern));
}

std::string tail_of(const Lines& lines) {
    std::string text;
    for (std::size_t i = lines.size() > 15 ? lines.size() - 15 : 0; i < lines.size(); ++i) text += "  " + lines[i] + "\n";
    return text;
}

class ReadmeExample : public ::testing::TestWithParam<readme::Example> {};

TEST_P(ReadmeExample, RunsAsWrittenAndGivesThePromisedAnswer) {
    const readme::Example& example = GetParam();
    const std::string where = "README.md line " + std::to_string(example.line) + ":\n" + example.command;
    // ASSERT stops a badly written example before anything runs.
    ASSERT_EQ(example.fault, "") << where;
    if (example.notRunBecause) GTEST_SKIP() << *example.notRunBecause;

    ScratchProject project;
    // timeout sends TERM after ExampleSeconds and KILL 5 s later, exiting with 124 in that case;
    // the command runs with the scratch root as its working directory.
    protocol::EngineProcess shell("/usr/bin/timeout",
                                  {"-k", "5", std::to_string(ExampleSeconds), "/bin/sh", "-c", example.command},
                                  project.path().string());
    shell.closeInput();
    Lines output;
    while (auto line = shell.readLine(std::chrono::seconds(ExampleSeconds + 30))) output.push_back(*line);
    const auto status = shell.waitExit(30s);
    const std::string shown = where + "gave (last lines):\n" + tail_of(output) + "standard error:\n" + shell.errorOutput();

    EXPECT_EQ(status, 0) << "exit status (124: still running after " << ExampleSeconds << " s)\n" << shown;
    for (const std::string& pattern : example.outputHas)
        EXPECT_TRUE(std::any_of(output.begin(), output.end(), [&](const std::string& l) { return full_match(l, pattern); }))
            << "no line matches \"" << pattern << "\"\n" << shown;
    if (example.outputEndsWith) {
        // Searches from the end for the last non-empty line; with no output at all the expectation
        // fails.
        const auto last = std::find_if(output.rbegin(), output.rend(), [](const std::string& l) { return !l.empty(); });
        EXPECT_TRUE(last != output.rend() && full_match(*last, *example.outputEndsWith))
            << "the last line does not match \"" << *example.outputEndsWith << "\"\n" << shown;
    }
}

std::vector<std::string> example_names() {
    std::vector<std::string> names;
    std::map<std::string, int> perSection;
    // ++perSection gives a 1-based count within each section, in the same order as
    // readme_examples(), so "Using it" examples become Using_it_1, Using_it_2 and so on.
    for (const readme::Example& e : readme_examples()) names.push_back(readme::test_name(e, ++perSection[e.section]));
    return names;
}

INSTANTIATE_TEST_SUITE_P(Readme, ReadmeExample, ::testing::ValuesIn(readme_examples()),
                         [](const ::testing::TestParamInfo<readme::Example>& info) { return example_names()[info.index]; });

// The reader of the examples, on a small document.
TEST(ReadmeReader, FindsShellExamplesAndTheirPromises) {
    const auto examples = readme::read_examples(
        "# Tool\n"
        "```sh\nmake\n```\n"
        "<!-- not run by the test: it builds -->\n"
        "## Using it\n"
        "```text\nnot an example\n```\n"
        "```bash\nprintf 'go\\n' | tool\necho done\n```\n"
        "<!-- output has: bestmove .* -->\n"
        "<!-- output ends with: done -->\n"
        "```sh\ntool --help\n```\n\n"
        "<!-- output has: usage -->\n"
        "```shell\ntool x\n```\n"
        "<!-- output is nice -->\n");
    // Four shell blocks are found: the sh make, the bash, the sh --help and the shell x; the text
    // block is skipped.
    ASSERT_EQ(examples.size(), 4u);

    EXPECT_EQ(examples[0].section, "Tool");
    EXPECT_EQ(examples[0].line, 2);
    EXPECT_EQ(examples[0].notRunBecause, "it builds");
    EXPECT_EQ(examples[0].fault, "");

    EXPECT_EQ(examples[1].section, "Using it");
    EXPECT_EQ(examples[1].command, "printf 'go\\n' | tool\necho done\n");
    EXPECT_EQ(examples[1].outputHas, std::vector<std::string>{"bestmove .*"});
    EXPECT_EQ(examples[1].outputEndsWith, "done");
    EXPECT_EQ(examples[1].fault, "");
    EXPECT_EQ(readme::test_name(examples[1], 1), "Using_it_1");

    EXPECT_NE(examples[2].fault, "") << "a blank line parts the promise from its example";
    EXPECT_NE(examples[3].fault, "") << "an unknown promise";
}

}  // namespace
