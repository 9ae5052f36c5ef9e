// The front end's text handling: words and numbers of command lines, the
// command-line switches, the log's name and the perft report line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_line.h"
#include "output.h"
#include "perft_mode.h"
#include "words.h"

namespace tovek {
namespace {

using Views = std::vector<std::string_view>;

TEST(Words, SplitOnBlanksOnly) {
    EXPECT_EQ(split_words("go  wtime 100 "), (Views{"go", "wtime", "100"}));
    // A tab is not a separator, so "a\tb" stays one word; only spaces split, and runs of them
    // produce no empty words.
    EXPECT_EQ(split_words("a\tb c"), (Views{"a\tb", "c"})) << "a tab belongs to its word";
    EXPECT_EQ(split_words("   "), Views{});
    // After the given count of words is skipped, the blanks that follow are dropped too, so the
    // double space leaves no leading blank, while the rest of the line keeps its inner spaces.
    EXPECT_EQ(text_after_words("setboard  8/8/8/8/8/8/8/8 w - -", 1), "8/8/8/8/8/8/8/8 w - -");
    // Asking to skip as many words as the line holds, or more, gives an empty string.
    EXPECT_EQ(text_after_words("position fen", 2), "");
    EXPECT_EQ(text_after_words(" a b c", 2), "c");
}

TEST(Words, NumbersReadAsDecimalIntegersOrZero) {
    struct Case {
        const char* text;
        std::int64_t integer;
        std::uint32_t unsignedValue;
    };
    // Reading stops at the first non-digit, so "42x" reads 42 and "abc" or "" read 0.
    // read_unsigned turns "-7" into 0, and larger values saturate rather than wrap: 4294967296 is
    // one past the 32-bit range and reads 4294967295, and the 23-digit string gives INT64_MAX.
    const Case cases[] = {
        {"123", 123, 123},        {"", 0, 0},       {"abc", 0, 0},
        {"42x", 42, 42},          {"-7", -7, 0},    {"+8", 8, 8},
        {"4294967296", 4294967296, 4294967295u},    {"99999999999999999999999", INT64_MAX, 4294967295u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read_integer(c.text), c.integer) << c.text;
        EXPECT_EQ(read_unsigned(c.text), c.unsignedValue) << c.text;
    }
}

TEST(Words, SecondsWithAFractionAsMilliseconds) {
    struct Case {
        const char* text;
        std::uint32_t ms;
    };
    // Digits past the third after the point are cut, not rounded: "1.2345" gives 1234. ".5" with
    // no whole part and "3." with no fraction both parse, and text without digits gives 0.
    const Case cases[] = {
        {"0.1", 100}, {"12", 12000}, {"0.29", 290}, {".5", 500}, {"1.2345", 1234}, {"", 0}, {"x", 0}, {"3.", 3000},
    };
    for (const Case& c : cases) EXPECT_EQ(read_seconds_as_ms(c.text), c.ms) << c.text;
}

TEST(CommandLine, SwitchesAreExactAndHashIsSixteenBits) {
    struct Case {
        std::vector<const char*> args;
        bool log;
        std::uint16_t hash;
    };
    // The first argument is the program name and is skipped, and 128 is the hash when no number is
    // given. "-L" and "-H" are not switches. "-h 70000" keeps only the low 16 bits: 70000 - 65536
    // = 4464. A trailing "-h" keeps 128, while "-h x" reads 0.
    const Case cases[] = {
        {{"tovek"}, false, 128},
        {{"tovek", "-l"}, true, 128},
        {{"tovek", "-L", "-H", "64"}, false, 128},
        {{"tovek", "-h", "64", "-l"}, true, 64},
        {{"tovek", "-h", "x"}, false, 0},
        {{"tovek", "-h", "70000"}, false, 4464},
        {{"tovek", "-h"}, false, 128},
        {{"tovek", "-h", "-l"}, false, 0},  // "-l" is taken as the number
    };
    for (const Case& c : cases) {
        const CommandLine line = read_command_line(int(c.args.size()), c.args.data());
        // Only the argument count is streamed to tell the failing case.
        EXPECT_EQ(line.log, c.log) << c.args.size();
        EXPECT_EQ(line.hash_mb, c.hash) << c.args.size();
    }
}

TEST(Log, NamedAfterTheProgramFile) {
    // The log name is the last path component without its final extension, then the suffix, then
    // ".log".
    EXPECT_EQ(log_file_name("/usr/games/tovek", "_uci"), "tovek_uci.log");
    EXPECT_EQ(log_file_name("C/tovek.exe", "_wb"), "tovek_wb.log");
    EXPECT_EQ(log_file_name("./my.engine.bin", "_uci"), "my.engine_uci.log");
    EXPECT_EQ(log_file_name("/a.dir/tovek", "_wb"), "tovek_wb.log") << "a dot in a folder name stays there";
}

TEST(PerftReport, LineFormWithAndWithoutSpeed) {
    // Nodes are right-aligned to ten places and time to eight with two decimals. The speed is
    // nodes per millisecond, which equals kilonodes per second: 119060324 / 3504 = 33978.
    EXPECT_EQ(perft_report_line(6, 119060324, 3504), "depth = 6, nodes =  119060324, time =     3.50\t33978 kN / s");
    // At zero milliseconds the speed part is left out.
    EXPECT_EQ(perft_report_line(1, 20, 0), "depth = 1, nodes =         20, time =     0.00");
    // 999 ms shows as 1.00, yet the speed uses 999: 178633661 / 999 = 178812.
    EXPECT_EQ(perft_report_line(7, 178633661, 999), "depth = 7, nodes =  178633661, time =     1.00\t178812 kN / s");
    // An eleven-digit count widens its field instead of being cut, and at 1 ms the speed equals
    // the node count.
    EXPECT_EQ(perft_report_line(5, 12345678901ull, 1), "depth = 5, nodes = 12345678901, time =     0.00\t12345678901 kN / s");
}

}  // namespace
}  // namespace tovek
