// Helpers of the protocol tests: the built tovek started as a GUI starts it,
// its banner read, and a scratch folder for the files it writes.
#pragma once

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stdlib.h>

#include "engine_process.h"

namespace tovek::testing {

using protocol::EngineProcess;
using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

// An xboard thinking line: depth, score, centiseconds, nodes, move.
inline constexpr auto XboardThinking = "\\d+ -?\\d+ \\d+ \\d+ [a-h][1-8][a-h][1-8][qrbn]?";

// Generous: the machine is shared and the sanitizer builds are slow.
inline constexpr protocol::Millis SearchTimeout = 60s;

// A folder of its own under the system's temporary folder, removed at the end.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tovek-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Starts tovek and checks its two banner lines.
class Tovek : public EngineProcess {
public:
    explicit Tovek(const std::vector<std::string>& args = {}, const std::string& workDir = {},
                   const std::string& program = ENGINE_PATH)
        : EngineProcess(program, args, workDir) {
        EXPECT_EQ(readLine(), "Tovek 3 w32");
        EXPECT_EQ(readLine(), "by the Tovek team");
    }

    // Sends `line`, then reads until `last` (exact), returning the lines read.
    Lines exchange(const std::string& line, const std::string& last,
                   protocol::Millis timeout = protocol::DefaultTimeout) {
        send(line);
        Lines seen;
        EXPECT_TRUE(waitForLine(last, timeout, &seen)) << "no \"" << last << "\" after \"" << line << "\"";
        return seen;
    }

    // Generous as well: a search ends only at its next look at the input,
    // and a sanitizer build checks all memory (a hash table of up to a
    // gigabyte) for leaks at the exit.
    void expect_clean_exit() {
        EXPECT_EQ(waitExit(SearchTimeout), 0);
        EXPECT_EQ(errorOutput(), "");
    }
};

inline bool matches(const std::string& line, const char* pattern) {
    return std::regex_match(line, std::regex(pattern));
}

}  // namespace tovek::testing
