// The published perft counts shipped in testing/data, read into a table that
// perft tests of every engine iterate over.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace protocol {

struct PerftCase {
    std::string fen;
    // (depth, leaf count) pairs in the order the record lists them.
    std::vector<std::pair<int, std::uint64_t>> counts;
};

// Reads records "FEN ;D1 n ;D2 n ..."; blank lines and lines starting with '#'
// are skipped. Throws std::runtime_error when the file cannot be read.
std::vector<PerftCase> loadPerftSuite(const std::string& path);

// Directory holding the shipped data files (set by the build).
std::string testDataDir();

}  // namespace protocol
