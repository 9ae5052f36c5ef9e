// Perft to the full depths: the self-test positions (plain and mirrored) and
// every published count. Minutes of work, so this executable is labelled slow.
#include <gtest/gtest.h>

#include <cstdint>

#include "board.h"
#include "perft.h"
#include "perft_suite.h"

namespace tovek {
namespace {

void expect_perft_plain_and_mirrored(const std::string& fen, int depth, std::uint64_t expected) {
    set_from_fen(fen);
    EXPECT_EQ(perft(depth), expected) << fen << " depth " << depth;
    mirror_position();
    EXPECT_EQ(perft(depth), expected) << "mirrored " << fen << " depth " << depth;
}

struct Case {
    const char* fen;
    int depth;
    std::uint64_t nodes;
};
constexpr Case SelfTestCases[] = {
    {StartFen, 6, 119060324},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 5, 193690690},
    {"8/PPP4k/8/8/8/8/4Kppp/8 w - -", 6, 34336777},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 7, 178633661},
};

bool in_self_test(const std::string& fen) {
    for (const Case& c : SelfTestCases)
        if (fen.rfind(c.fen, 0) == 0) return true;
    return false;
}

TEST(PerftDeep, SelfTestPositions) {
    for (const Case& c : SelfTestCases) expect_perft_plain_and_mirrored(c.fen, c.depth, c.nodes);
}

TEST(PerftDeep, PublishedPositions) {
    auto suite = protocol::loadPerftSuite(protocol::testDataDir() + "/perft-published.epd");
    ASSERT_FALSE(suite.empty());
    for (const auto& record : suite) {
        // The deepest count of each record the self-test does not cover.
        auto [depth, nodes] = record.counts.back();
        if (!in_self_test(record.fen)) {
            set_from_fen(record.fen);
            EXPECT_EQ(perft(depth), nodes) << record.fen << " depth " << depth;
        }
    }
}

}  // namespace
}  // namespace tovek
