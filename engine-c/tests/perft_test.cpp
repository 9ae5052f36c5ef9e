// Perft counts: the strongest check of move generation, make and take-back.
// Each position is also counted mirrored (colours exchanged, board flipped),
// which must give the same total.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "board.h"
#include "perft.h"
#include "perft_suite.h"

namespace tovek {
namespace {

struct PerftCase {
    const char* fen;
    int depth;
    std::uint64_t nodes;
};

void expect_perft_plain_and_mirrored(const std::string& fen, int depth, std::uint64_t expected) {
    set_from_fen(fen);
    EXPECT_EQ(perft(depth), expected) << fen << " depth " << depth;
    EXPECT_EQ(board.st, board.stack) << "perft left moves on the stack";
    mirror_position();
    EXPECT_EQ(perft(depth), expected) << "mirrored " << fen << " depth " << depth;
}

// The self-test positions at shallow depths (fast enough for sanitizer builds).
TEST(Perft, SelfTestPositionsShallow) {
    const PerftCase cases[] = {
        {StartFen, 4, 197281},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 3, 97862},
        {"8/PPP4k/8/8/8/8/4Kppp/8 w - -", 4, 89363},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 5, 674624},
    };
    for (const PerftCase& c : cases) expect_perft_plain_and_mirrored(c.fen, c.depth, c.nodes);
}

// The published suite, every record to the depths whose counts stay small.
TEST(Perft, PublishedPositionsShallow) {
    auto suite = protocol::loadPerftSuite(protocol::testDataDir() + "/perft-published.epd");
    ASSERT_FALSE(suite.empty());
    for (const auto& record : suite)
        for (auto [depth, nodes] : record.counts)
            if (nodes <= 2'000'000) expect_perft_plain_and_mirrored(record.fen, depth, nodes);
}

}  // namespace
}  // namespace tovek
