// The best-move job's result table: lines leave in input order, in pieces of
// 60 once more than 100 wait, and a line still searched holds back the rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "auftraege/bestzugliste.h"

using namespace halveric;

namespace {

struct Mitschrift {
    std::vector<int> stuecke;  // lines per write
    std::string text;
    Bestzugtabelle_t tabelle{[this](const std::string& s) {
        stuecke.push_back(int(std::count(s.begin(), s.end(), '\n')));
        text += s;
    }};
};

std::string zeilenBis(long n) {
    std::string s;
    for (long i = 1; i <= n; ++i) s += std::to_string(i) + "\n";
    return s;
}

}  // namespace

TEST(Bestzugtabelle, In250LinesThreePiecesOf60AndTheRestAtTheEnd) {
    Mitschrift m;
    for (long i = 1; i <= 250; ++i) {
        m.tabelle.lege(i, std::to_string(i));
        if (i == 100) {
            EXPECT_TRUE(m.stuecke.empty()) << "100 may wait";
        } else if (i == 101) {
            EXPECT_EQ(m.stuecke, std::vector<int>{60});
        }
    }
    EXPECT_EQ(m.stuecke, (std::vector<int>{60, 60, 60}));
    m.tabelle.leere();
    EXPECT_EQ(m.stuecke, (std::vector<int>{60, 60, 60, 70}));
    EXPECT_EQ(m.text, zeilenBis(250));
}

TEST(Bestzugtabelle, SlowLineHoldsBackLaterOnesAndEmptyLinesWriteNothing) {
    Mitschrift m;
    for (long i = 2; i <= 150; ++i) m.tabelle.lege(i, std::to_string(i));
    EXPECT_TRUE(m.stuecke.empty()) << "line 1 is still searched";
    m.tabelle.lege(1, "1");
    EXPECT_EQ(m.stuecke, std::vector<int>{60});
    m.tabelle.lege(151, std::nullopt);  // a blank input line
    m.tabelle.lege(152, "152");
    m.tabelle.leere();
    std::string erwartet = zeilenBis(150) + "152\n";
    EXPECT_EQ(m.text, erwartet);
}
