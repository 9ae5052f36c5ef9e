#include <gtest/gtest.h>

#include "board/angriffe.h"
#include "board/perft.h"
#include "perft_suite.h"

using namespace halveric;

class BrettTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { initialisiereBrett(); }
};

TEST_F(BrettTest, PerftPublished) {
    for (auto datei : {"/perft-published.epd", "/perft960-published.epd"})
        for (const auto& fall : protocol::loadPerftSuite(protocol::testDataDir() + datei)) {
            Stellung_t st;
            ASSERT_TRUE(leseFenMitZaehlern(st, fall.fen.c_str())) << fall.fen;
            Stellungsinfo_t info;
            berechneInfo(st, info);
            for (auto [tiefe, anzahl] : fall.counts) {
                if (anzahl > 2000000) break;
                EXPECT_EQ(perft(nullptr, st, info, tiefe), anzahl) << fall.fen << " depth " << tiefe;
            }
        }
}
