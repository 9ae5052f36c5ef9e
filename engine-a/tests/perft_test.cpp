// Perft counts of the published positions and of their colour mirrors. The
// build sets MAX_LEAVES: the quick executable keeps to shallow depths, the
// slow one runs every listed depth.
#include <gtest/gtest.h>

#include "board/perft.h"
#include "board_helpers.h"
#include "perft_suite.h"

namespace varnok {
namespace {

std::vector<protocol::PerftCase> suite() {
    return protocol::loadPerftSuite(protocol::testDataDir() + "/perft-published.epd");
}

TEST(Perft, PublishedCounts) {
    const auto cases = suite();
    ASSERT_FALSE(cases.empty());
    for (const auto& c : cases) {
        for (const auto& [depth, count] : c.counts) {
            if (count > MAX_LEAVES) continue;
            EXPECT_EQ(perft(test::fromFen(c.fen), depth), count) << c.fen << " depth " << depth;
        }
    }
}

TEST(Perft, MirroredPositionsGiveTheSameCounts) {
    for (const auto& c : suite()) {
        const std::string mirrored = test::mirrorFen(c.fen);
        for (const auto& [depth, count] : c.counts) {
            if (count > MAX_LEAVES / 4) continue;
            EXPECT_EQ(perft(test::fromFen(mirrored), depth), count) << mirrored << " depth " << depth;
        }
    }
}

// Positions that catch the classic faults, with counts from an independent
// generator.
TEST(Perft, TrickyRules) {
    struct Case {
        const char* fen;
        int depth;
        std::uint64_t count;
    };
    const Case cases[] = {
        {"8/8/8/8/k2Pp2Q/8/8/3K4 b - d3", 1, 6},                 // en passant would expose the king
        {"8/8/3k4/8/1K1pP2r/8/8/8 b - e3", 1, 18},               // en passant beside a rook on the rank
        {"8/8/8/2k5/3Pp3/8/8/4K3 b - d3", 1, 9},                 // en passant out of a pawn check
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", 3, 13744},
        {"r3k2r/8/3Q4/8/8/5q2/8/R3K2R b KQkq -", 3, 50509},      // attacked castling squares
        {"4k3/8/8/8/8/8/8/4K2R w K -", 4, 7059},
        {"3k4/3p4/8/K1P4r/8/8/8/8 b - -", 4, 10138},             // a double step that uncovers check
        {"8/8/4k3/8/2p5/8/B2P2K1/8 w - -", 4, 10276},
        {"5k2/8/8/8/8/8/8/4K2R w K -", 4, 6399},                 // castling gives check
        {"2K2r2/4P3/8/8/8/8/8/3k4 w - -", 4, 19174},             // promotion out of check
        {"8/P1k5/K7/8/8/8/8/8 w - -", 5, 18135},                 // under-promotions
        {"K1k5/8/P7/8/8/8/8/8 w - -", 5, 382},                   // stalemate traps
        {"8/k1P5/8/1K6/8/8/8/8 w - -", 5, 10857},
        {"8/8/2k5/5q2/5n2/8/5K2/8 b - -", 4, 23527},             // double check
        {"8/8/1k6/2b5/2pP4/8/5K2/8 b - d3", 4, 13931},
        {"8/5bk1/8/2Pp4/8/1K6/8/8 w - d6", 4, 9287},
    };
    for (const Case& c : cases) EXPECT_EQ(perft(test::fromFen(c.fen), c.depth), c.count) << c.fen;
}

}  // namespace
}  // namespace varnok
