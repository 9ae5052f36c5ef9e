// The opening book through the built varnok3, as a GUI meets it: the default
// book opened at start-up, a book hit answered without a search, the options
// that close and reopen the book, and the error exit of an unreadable book.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "book_bytes.h"
#include "engine_process.h"
#include "protocol_lines.h"

namespace {

using protocol::EngineProcess;
using namespace std::chrono_literals;
using varnok::test::Lines;
using varnok::test::hasLine;
using varnok::test::startsWith;
using varnok::test::bookBytes;
using varnok::test::StartKey;

constexpr auto SearchTimeout = 60s;

class BookProtocol : public testing::Test {
protected:
    static void SetUpTestSuite() {
        std::filesystem::create_directories(directory);
        writeFile(directory + "/varnok.bin", bookBytes({{StartKey, "e2e4", 1}}));
        writeFile(directory + "/other book.bin", bookBytes({{StartKey, "g1f3", 3}, {StartKey, "d2d4", 9}}));
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(directory); }

    static void writeFile(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    void SetUp() override {
        engine.send("isready");
        ASSERT_TRUE(engine.waitForLine("readyok"));
    }

    Lines untilBestmove() {
        Lines seen;
        EXPECT_TRUE(engine.waitForPrefix("bestmove", SearchTimeout, &seen)) << "no bestmove";
        return seen;
    }

    Lines search(const std::string& go) {
        engine.send(go);
        return untilBestmove();
    }

    static inline const std::string directory =
        testing::TempDir() + "varnok_book_protocol_" + std::to_string(::getpid());
    EngineProcess engine{ENGINE_PATH, {}, directory};
};

TEST_F(BookProtocol, ABookHitAnswersWithoutASearchAndTheOptionsReopenTheBook) {
    // Start-up opened "varnok.bin" from the working folder. Without the book
    // this depth would take far longer than the timeout.
    engine.send("position startpos");
    Lines lines = search("go depth 40");
    ASSERT_EQ(lines.size(), 5u) << lines[0];
    EXPECT_TRUE(startsWith(lines[0], "info depth 1 time ")) << lines[0];
    EXPECT_EQ(Lines(lines.begin() + 1, lines.end()),
              (Lines{"Checking book", "Still Checking book", "Found entry or entries", "bestmove e2e4"}));

    // A book move that "searchmoves" leaves out is not played.
    lines = search("go searchmoves d2d4 depth 3");
    EXPECT_TRUE(hasLine(lines, "Found entry or entries"));
    EXPECT_TRUE(startsWith(lines.back(), "bestmove d2d4")) << lines.back();

    engine.send("setoption name OwnBook value false");
    lines = search("go depth 2");
    EXPECT_FALSE(hasLine(lines, "Checking book"));
    EXPECT_GT(lines.size(), 3u);

    engine.send("setoption name OwnBook value true");
    EXPECT_EQ(search("go depth 40").back(), "bestmove e2e4");

    engine.send("setoption name Book File value " + directory + "/other book.bin");
    EXPECT_TRUE(engine.waitForLine("info string book file is " + directory + "/other book.bin"));
    engine.send("setoption name Best Book Line value true");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(search("go depth 40").back(), "bestmove d2d4");

    engine.send("setoption name Book File value " + directory + "/missing.bin");
    lines = search("go depth 2");
    EXPECT_FALSE(hasLine(lines, "Checking book"));

    engine.send("quit");
    EXPECT_EQ(engine.waitExit(), 0);
}

TEST_F(BookProtocol, ABookThatCannotBeSoughtEndsTheProcessWithStatusOne) {
    // The engine's own input is a pipe: it opens, but no seek works on it.
    engine.send("setoption name Book File value /dev/stdin");
    engine.send("position startpos");
    engine.send("go depth 3");
    EXPECT_EQ(engine.waitExit(SearchTimeout), 1);
    EXPECT_EQ(engine.errorOutput(), "Error with initial fseek of opening book\n");
}

}  // namespace
