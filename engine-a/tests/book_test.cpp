// The opening book: its key against the published test keys, the lookup and
// move translation on small book files written here, the weighted and
// best-line choice, and the error exits.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "board/makemove.h"
#include "board_helpers.h"
#include "book_bytes.h"
#include "front/book.h"
#include "front/book_choice.h"
#include "front/book_key.h"
#include "front/option_values.h"

namespace varnok {
namespace {

using test::bookBytes;
using test::findMove;
using test::fromFen;
using test::StartKey;

// The keys published with the book format, each with the moves that lead to
// its position from the start and the same position as a FEN.
TEST(BookKey, MatchesThePublishedKeysWhetherReadOrPlayed) {
    struct Case {
        std::vector<std::string> moves;
        const char* fen;
        Key key;
    };
    const Case cases[] = {
        {{}, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0x463b96181691fc9cULL},
        {{"e2e4"}, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 0x823c9b50fd114196ULL},
        {{"e2e4", "d7d5"}, "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", 0x0756b94461c50fb0ULL},
        {{"e2e4", "d7d5", "e4e5"}, "rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2", 0x662fafb965db29d4ULL},
        {{"e2e4", "d7d5", "e4e5", "f7f5"}, "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
         0x22a48b5a8e47ff78ULL},
        {{"e2e4", "d7d5", "e4e5", "f7f5", "e1e2"}, "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR b kq - 0 3",
         0x652a607ca3f242c1ULL},
        {{"e2e4", "d7d5", "e4e5", "f7f5", "e1e2", "e8f7"}, "rnbq1bnr/ppp1pkpp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR w - - 0 4",
         0x00fdd303c946bdd9ULL},
        {{"a2a4", "b7b5", "h2h4", "b5b4", "c2c4"}, "rnbqkbnr/p1pppppp/8/8/PpP4P/8/1P1PPPP1/RNBQKBNR b KQkq c3 0 3",
         0x3c8123ea7b067637ULL},
        {{"a2a4", "b7b5", "h2h4", "b5b4", "c2c4", "b4c3", "a1a3"},
         "rnbqkbnr/p1pppppp/8/8/P6P/R1p5/1P1PPPP1/1NBQKBNR b Kkq - 0 4", 0x5c3f9b829b279560ULL},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bookKey(fromFen(c.fen)), c.key) << c.fen;
        std::vector<Position> line(c.moves.size() + 1);
        line[0] = fromFen(std::string(StartFen));
        for (std::size_t i = 0; i < c.moves.size(); ++i) makeMove(line[i], line[i + 1], findMove(line[i], c.moves[i]));
        EXPECT_EQ(bookKey(line.back()), c.key) << c.fen;
    }
}

class BookProbe : public testing::Test {
protected:
    void TearDown() override {
        useBookFile(nullptr);
        optionValues = OptionValues{};
        std::filesystem::remove_all(directory);
    }

    // Writes the file and opens it as "Book File" names it.
    void writeBook(const std::string& bytes) {
        std::filesystem::create_directories(directory);
        std::ofstream(path, std::ios::binary) << bytes;
        openNamed(path);
    }

    void openNamed(const std::string& name) {
        optionValues.bookFile = name;
        openBook();
    }

    // The probe's move text ("0000" for none) and what it printed.
    std::pair<std::string, std::string> probe(const std::string& fen) {
        const Position pos = fromFen(fen);
        testing::internal::CaptureStdout();
        const Move m = probeBook(pos);
        return {moveText(m), testing::internal::GetCapturedStdout()};
    }

    const std::string directory = testing::TempDir() + "varnok_book_test_" + std::to_string(::getpid());
    const std::string path = directory + "/book.bin";
    const std::string startFen{StartFen};
};

TEST_F(BookProbe, ZeroWeightsAreSkippedAndBestBookLineKeepsTheHeaviest) {
    writeBook(bookBytes({{StartKey - 1, "a2a3", 5},
                         {StartKey, "e2e4", 10},
                         {StartKey, "g1f3", 0},
                         {StartKey, "d2d4", 30},
                         {StartKey + 1, "b2b3", 5}}));
    std::srand(1);
    int e4 = 0, d4 = 0;
    for (int i = 0; i < 400; ++i) {
        const std::string move = probe(startFen).first;
        if (move == "e2e4") ++e4;
        else if (move == "d2d4") ++d4;
        else ADD_FAILURE() << move;
    }
    // e2e4 has a quarter of the weight: 100 expected, 4.5 deviations either way.
    EXPECT_GT(e4, 60);
    EXPECT_LT(e4, 140);

    optionValues.bestBookLine = 1;
    for (int i = 0; i < 20; ++i) EXPECT_EQ(probe(startFen).first, "d2d4");
}

TEST_F(BookProbe, PrintsItsProgressAndBacksUpToTheFirstEntryOfThePosition) {
    // The search lands on entry 2; entry 1 is found by backing up.
    writeBook(bookBytes({{StartKey - 1, "a2a3", 5}, {StartKey, "e2e4", 10}, {StartKey, "e2e4", 10},
                         {StartKey, "e2e4", 10}, {StartKey + 1, "b2b3", 5}}));
    EXPECT_EQ(probe(startFen),
              std::make_pair(std::string("e2e4"),
                             std::string("Checking book\nStill Checking book\nFound entry or entries\nfound record 1\n")));
}

// Books write castling as the king taking its rook; the translation needs the
// king on its home square. Promotion codes 1 to 4 are knight to queen.
TEST_F(BookProbe, TranslatesCastlingAndPromotions) {
    struct Case {
        const char* fen;
        const char* entry;
        const char* played;
    };
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "e1h1", "e1g1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "e1a1", "e1c1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "e8h8", "e8g8"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "e8a8", "e8c8"},
        {"n3k3/1P6/8/8/8/8/1p6/N3K3 w - -", "b7a8n", "b7a8n"},
        {"n3k3/1P6/8/8/8/8/1p6/N3K3 w - -", "b7b8b", "b7b8b"},
        {"n3k3/1P6/8/8/8/8/1p6/N3K3 b - -", "b2a1r", "b2a1r"},
        {"n3k3/1P6/8/8/8/8/1p6/N3K3 b - -", "b2b1q", "b2b1q"},
        // No king on e1: e1h1 is the rook's own move.
        {"4k3/8/8/8/8/8/3K4/4R3 w - -", "e1h1", "e1h1"},
    };
    for (const Case& c : cases) {
        const Key key = bookKey(fromFen(c.fen));
        writeBook(bookBytes({{key, c.entry, 1}}));
        EXPECT_EQ(probe(c.fen).first, c.played) << c.fen << " " << c.entry;
    }
    const Position pos = fromFen(cases[0].fen);
    writeBook(bookBytes({{bookKey(pos), "e1h1", 1}}));
    testing::internal::CaptureStdout();
    EXPECT_EQ(kindOf(probeBook(pos)), Castling);
    testing::internal::GetCapturedStdout();
}

TEST_F(BookProbe, AnIllegalEntrySpoilsThePositionUnlessItsWeightIsZero) {
    writeBook(bookBytes({{StartKey, "e2e4", 10}, {StartKey, "e2e5", 10}, {StartKey + 1, "b2b3", 5}}));
    EXPECT_EQ(probe(startFen).first, "0000");
    writeBook(bookBytes({{StartKey, "e2e4", 10}, {StartKey, "e2e5", 0}}));
    EXPECT_EQ(probe(startFen).first, "e2e4");
    // A promotion code past queen names no move.
    std::string bytes = bookBytes({{StartKey, "e2e4", 10}});
    bytes[8] |= 0x50;
    writeBook(bytes);
    EXPECT_EQ(probe(startFen).first, "0000");
    // Only zero weights: no move.
    writeBook(bookBytes({{StartKey, "e2e4", 0}}));
    EXPECT_EQ(probe(startFen).first, "0000");
}

TEST_F(BookProbe, FileLayouts) {
    const std::string checking = "Checking book\n", still = "Still Checking book\n", found = "Found entry or entries\n";
    struct Case {
        const char* name;
        std::string bytes;
        std::string move;
        std::string printed;
    };
    const Case cases[] = {
        {"every key below", bookBytes({{1, "a2a3", 1}, {StartKey - 1, "a2a3", 1}}), "0000", checking + still},
        {"every key above", bookBytes({{StartKey + 1, "a2a3", 1}, {~Key(0), "a2a3", 1}}), "0000", checking + still},
        {"entries last in the file",
         bookBytes({{1, "a2a3", 1}, {StartKey, "g1f3", 1}, {StartKey, "g1f3", 1}, {StartKey, "g1f3", 1}, {StartKey, "g1f3", 1}}),
         "g1f3", checking + still + found + "found record 1\n"},
        {"entries first in the file",
         bookBytes({{StartKey, "b1c3", 1}, {StartKey, "b1c3", 1}, {StartKey, "b1c3", 1}, {StartKey + 1, "a2a3", 1},
                    {StartKey + 2, "a2a3", 1}}),
         "b1c3", checking + still + found + "found record 1\nfound record 0\n"},
        {"the only entry", bookBytes({{StartKey, "b1c3", 1}}), "b1c3", checking + still + found},
        {"empty file", "", "0000", checking},
        {"shorter than an entry", bookBytes({{StartKey, "b1c3", 1}}).substr(0, 15), "0000", checking},
        {"a partial entry at the end", bookBytes({{StartKey, "b1c3", 1}, {StartKey, "e2e4", 1}}).substr(0, 31), "b1c3",
         checking + still + found},
    };
    for (const Case& c : cases) {
        writeBook(c.bytes);
        EXPECT_EQ(probe(startFen), std::make_pair(c.move, c.printed)) << c.name;
    }
}

TEST_F(BookProbe, NoBookProbesSilently) {
    const std::string bytes = bookBytes({{StartKey, "e2e4", 1}});
    writeBook(bytes);
    EXPECT_EQ(probe(startFen).first, "e2e4");

    optionValues.ownBook = 0;
    openBook();
    EXPECT_EQ(probe(startFen), std::make_pair(std::string("0000"), std::string()));
    optionValues.ownBook = 1;
    openBook();
    EXPECT_EQ(probe(startFen).first, "e2e4");

    openNamed(directory + "/missing.bin");
    EXPECT_EQ(probe(startFen), std::make_pair(std::string("0000"), std::string()));
    openNamed(directory);
    EXPECT_EQ(probe(startFen), std::make_pair(std::string("0000"), std::string()));
}

// A book held in memory, read through a stream whose seek to one offset (or
// to the end), or whose read there, fails.
struct Fault {
    long long seekTo = -1;
    long long readAt = -1;
    bool seekToEnd = false;
};

struct FaultyBook {
    std::string bytes;
    Fault fault;
    long long position = 0;
};

ssize_t readFaulty(void* cookie, char* buffer, std::size_t size) {
    auto& book = *static_cast<FaultyBook*>(cookie);
    if (book.position == book.fault.readAt) {
        errno = EIO;
        return -1;
    }
    const std::size_t left = book.bytes.size() - std::min<std::size_t>(book.position, book.bytes.size());
    const std::size_t n = std::min(size, left);
    std::memcpy(buffer, book.bytes.data() + book.position, n);
    book.position += static_cast<long long>(n);
    return ssize_t(n);
}

int seekFaulty(void* cookie, off64_t* offset, int whence) {
    auto& book = *static_cast<FaultyBook*>(cookie);
    const long long target = whence == SEEK_END   ? static_cast<long long>(book.bytes.size()) + *offset
                             : whence == SEEK_CUR ? book.position + *offset
                                                  : *offset;
    if ((whence == SEEK_END && book.fault.seekToEnd) || (whence == SEEK_SET && target == book.fault.seekTo)) {
        errno = ESPIPE;
        return -1;
    }
    *offset = book.position = target;
    return 0;
}

void probeFaulty(FaultyBook& book) {
    std::FILE* file = fopencookie(&book, "rb", cookie_io_functions_t{readFaulty, nullptr, seekFaulty, nullptr});
    // Unbuffered, so every seek reaches the stream's own seek.
    std::setvbuf(file, nullptr, _IONBF, 0);
    useBookFile(file);
    probeBook(fromFen(std::string(StartFen)));
}

TEST(BookErrors, AFailingSeekOrReadEndsTheProcessWithItsMessage) {
    // The search reads entry 2 (offset 32), backing up reads entries 1 and 0,
    // collecting reads entries 1 to 4 (offset 64 last).
    const std::string bytes = bookBytes({{StartKey - 1, "a2a3", 5}, {StartKey, "e2e4", 10}, {StartKey, "e2e4", 10},
                                         {StartKey, "e2e4", 10}, {StartKey + 1, "b2b3", 5}});
    struct Case {
        Fault fault;
        bool systemError;
        const char* message;
    };
    const Case cases[] = {
        {{-1, -1, true}, false, "Error with initial fseek of opening book\n"},
        {{32, -1, false}, true, "Error with fseek in binary search\n"},
        {{0, -1, false}, true, "Error with fseek in back up\n"},
        {{64, -1, false}, true, "Error with fseek in collection\n"},
        {{-1, 32, false}, false, "Error with fread opening book\n"},
    };
    for (const Case& c : cases) {
        FaultyBook book{bytes, c.fault};
        const std::string pattern =
            std::string("^") + (c.systemError ? std::string(std::strerror(ESPIPE)) + "\n" : "") + c.message + "$";
        EXPECT_EXIT(probeFaulty(book), testing::ExitedWithCode(1), pattern) << c.message;
    }
}

// The choice draws r = random() AND the smallest all-ones mask covering
// total - 1, again while r >= total, and walks the weights to r.
const int* scriptedNumbers = nullptr;
int scriptedRandom() { return *scriptedNumbers++; }

TEST(BookChoice, DrawsByWeightFromTheScriptedNumbers) {
    struct Case {
        std::vector<std::uint32_t> weights;  // move i + 1 has weights[i]
        bool bestLineOnly;
        std::vector<int> numbers;
        Move chosen;
    };
    const Case cases[] = {
        {{10, 30}, false, {9}, 1},
        {{10, 30}, false, {10}, 2},
        {{10, 30}, false, {64 + 5}, 1},      // masked with 63
        {{10, 30}, false, {45, 40, 39}, 2},  // 45 and 40 lie past the total: drawn again
        {{7}, false, {12345}, 1},
        {{0, 0}, false, {}, NullMove},
        // Best line: sorted 30 (move 2), 30 (move 3), 10, 5; only the two 30s remain.
        {{10, 30, 30, 5}, true, {29}, 2},
        {{10, 30, 30, 5}, true, {30}, 3},
        {{10, 30, 30, 5}, true, {59}, 3},
        {{10, 30, 30, 5}, true, {60, 0}, 2},
        // The exchange sort puts move 2 before move 4 among the equal heaviest.
        {{10, 30, 20, 30}, true, {35}, 4},
        {{10, 30, 20, 30}, true, {29}, 2},
    };
    for (const Case& c : cases) {
        std::vector<BookCandidate> candidates;
        for (std::size_t i = 0; i < c.weights.size(); ++i) candidates.push_back({Move(i + 1), c.weights[i]});
        scriptedNumbers = c.numbers.data();
        EXPECT_EQ(chooseBookMove(candidates, c.bestLineOnly, scriptedRandom), c.chosen)
            << "first number " << (c.numbers.empty() ? -1 : c.numbers[0]);
        EXPECT_EQ(scriptedNumbers, c.numbers.data() + c.numbers.size()) << "every number drawn";
    }
}

}  // namespace
}  // namespace varnok
