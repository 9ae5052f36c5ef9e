#include "position_base.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "board.h"
#include "notation.h"
#include "output.h"

namespace tovek {

namespace {

constexpr std::size_t MaxPositions = 64000;
// A record holds 128 characters with the text's end; a longer text is refused
// (write_fen never gets near it: its longest text has 81 characters).
constexpr std::size_t MaxTextLength = 127;

struct PositionCount {
    std::string text;
    std::uint32_t count;
};

class PositionTable {
public:
    void add(std::string text) {
        if (text.size() > MaxTextLength) return;
        if (const auto found = index_.find(text); found != index_.end()) {
            ++records_[found->second].count;
        } else if (records_.size() < MaxPositions) {
            index_.emplace(text, records_.size());
            records_.push_back({std::move(text), 1});
        }
    }

    // Largest count first; equal counts keep the order they were first seen in.
    const std::vector<PositionCount>& by_count() {
        std::stable_sort(records_.begin(), records_.end(),
                         [](const PositionCount& a, const PositionCount& b) { return a.count > b.count; });
        index_.clear();
        return records_;
    }

private:
    std::vector<PositionCount> records_;
    std::unordered_map<std::string, std::size_t> index_;
};

bool ends_game(std::string_view word) {
    return word == "*" || word == "1-0" || word == "0-1" || word == "1/2-1/2";
}

// Plays one game's moves from the start position; the position after
// `plies` plies goes into the table, a game that ends sooner adds nothing.
void read_game(std::istream& in, std::int64_t plies, PositionTable& table) {
    set_from_fen(StartFen);
    if (plies <= 0) {
        table.add(write_fen());
        return;
    }
    std::int64_t played = 0;
    std::string word;
    while (in >> word) {
        if (word.find('.') != std::string::npos) continue;  // a move number
        if (ends_game(word)) return;
        const MoveCode m = parse_move(word);
        if (!m || !make_move(m)) return;
        if (++played == plies) {
            table.add(write_fen());
            return;
        }
    }
}

}  // namespace

void run_position_base(const std::string& gameFile, std::int64_t plies) {
    PositionTable table;
    std::ifstream in(gameFile);
    std::string word;
    while (in >> word)
        if (word == "1.") read_game(in, plies, table);

    constexpr std::array<const char*, 4> FileNames = {"A.epd", "B.epd", "C.epd", "D.epd"};
    std::array<std::FILE*, 4> files{};
    for (std::size_t i = 0; i < files.size(); ++i) files[i] = std::fopen(FileNames[i], "w");
    std::size_t k = 0;
    for (const PositionCount& record : table.by_count()) {
        say(std::to_string(k + 1) + "\t" + std::to_string(record.count));
        say(record.text);
        if (std::FILE* file = files[k % 4]) std::fprintf(file, "%s\n", record.text.c_str());
        ++k;
    }
    for (std::FILE* file : files)
        if (file) std::fclose(file);
}

}  // namespace tovek
