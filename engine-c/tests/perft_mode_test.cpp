// The whole perft self-test of the built program, line by line (about half a
// minute in a release build, so labelled slow).
#include "tovek_process.h"

namespace tovek::testing {
namespace {

TEST(PerftMode, PrintsEveryCountTwiceInTheReportForm) {
    Tovek engine;
    engine.send("perft");
    const std::pair<int, const char*> cases[] = {
        {6, "119060324"}, {5, "193690690"}, {6, "34336777"}, {7, "178633661"}};
    for (const auto& c : cases) EXPECT_EQ(engine.readLine(), c.second);
    for (const auto& [depth, total] : cases) {
        for (const char* run : {"plain", "mirrored"}) {
            const auto line = engine.readLine(300s);
            ASSERT_TRUE(line) << total << " " << run;
            std::smatch parts;
            const std::regex form("depth = (\\d), nodes = ( *\\d+), time = ( *\\d+\\.\\d\\d)(\\t(\\d+) kN / s)?");
            ASSERT_TRUE(std::regex_match(*line, parts, form)) << *line;
            EXPECT_EQ(std::stoi(parts[1]), depth);
            EXPECT_EQ(parts[2].length(), 10u);
            EXPECT_EQ(std::stoull(parts[2]), std::stoull(total)) << run;
            EXPECT_EQ(parts[3].length(), 8u);
            const double seconds = std::stod(parts[3]);
            // The speed is there exactly when the time was not zero, and
            // agrees with the count and the time shown (rounded to 10 ms).
            if (seconds >= 0.01) {
                ASSERT_TRUE(parts[4].matched) << *line;
                const double speed = std::stod(parts[5]);
                EXPECT_NEAR(speed, std::stod(total) / seconds / 1000, speed * 0.01 + 0.005 / seconds * speed) << *line;
            }
        }
        EXPECT_EQ(engine.readLine(), std::string(50, '-'));
    }
    engine.expect_clean_exit();
}

}  // namespace
}  // namespace tovek::testing
