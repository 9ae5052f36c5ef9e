/*
 * Reads perft suites. Each line that is not blank and does not start with '#' gives a position,
 * followed by ';'-separated fields of the form "D<depth> <count>" that are stored as depth and
 * count pairs. A field that fails to parse throws, naming the whole line.
 */
#include "perft_suite.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace protocol {

namespace {

// Strips spaces, tabs and carriage returns from both ends, and an all-blank string gives an empty
// one.
std::string trim(const std::string& s) {
    auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

}  // namespace

std::vector<PerftCase> loadPerftSuite(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<PerftCase> cases;
    std::string line;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string field;
        std::getline(fields, field, ';');
        PerftCase c{trim(field), {}};
        while (std::getline(fields, field, ';')) {
            std::istringstream item(field);
            std::string tag;
            std::uint64_t count = 0;
            // A field such as "D3 8902" yields depth 3 and count 8902, while "x3 1", "D" or "D3"
            // with no count throw.
            if (!(item >> tag >> count) || tag.size() < 2 || tag[0] != 'D')
                throw std::runtime_error("bad perft record: " + line);
            c.counts.emplace_back(std::stoi(tag.substr(1)), count);
        }
        cases.push_back(std::move(c));
    }
    return cases;
}

// The directory is the TEST_DATA_DIR macro, fixed at compile time.
std::string testDataDir() { return TEST_DATA_DIR; }

}  // namespace protocol
