// The search with bitbases present on its way to a mate: the bitbases may
// prune, but they must not cut every won subtree short. Scored far above the
// evaluation, each known win ended its subtree at once and the search needed
// ten times the nodes of a search without bitbases to see this mate, too many
// to convert KBNK at a short time control.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/stellung.h"
#include "engine_process.h"
#include "knowledge/bitbase_ersteller.h"
#include "temp_ordner.h"

using namespace std::chrono_literals;
using protocol::EngineProcess;

namespace {

struct Ergebnis {
    std::string score;  // "mate 9", "cp 645"
    long knoten = -1;
};

// The last report of a search to `tiefe` plies with a cache of `mib` MiB.
Ergebnis sucheMitBitbasen(const std::string& ordner, int mib, const std::string& fen, int tiefe) {
    EngineProcess p(ENGINE_PATH);
    p.send("uci");
    EXPECT_TRUE(p.waitForLine("uciok", 60s));
    p.send("setoption name BitbaseCache value " + std::to_string(mib));
    p.send("setoption name BitbasePath value " + ordner);
    p.send("position fen " + fen);
    p.send("go depth " + std::to_string(tiefe));
    Ergebnis e;
    while (const auto zeile = p.readLine(120s)) {
        if (zeile->rfind("bestmove", 0) == 0) break;
        const auto s = zeile->find(" score "), n = zeile->find(" nodes ");
        if (zeile->rfind("info depth ", 0) != 0 || s == std::string::npos || n == std::string::npos) continue;
        e.score = zeile->substr(s + 7, zeile->find(' ', zeile->find(' ', s + 7) + 1) - s - 7);
        e.knoten = std::stol(zeile->substr(n + 7));
    }
    p.send("quit");
    return e;
}

TEST(BitbaseSuche, KnownWinsLeaveTheMateToTheSearch) {
    halveric::initialisiereBrett();
    TempOrdner ordner;
    for (const char* name : {"KLK", "KKL", "KSK", "KKS", "KLSK", "KKLS"})
        ASSERT_EQ(halveric::create_bitbase(name, ordner.pfad.string()), 0) << name;
    const std::string fen = "8/8/8/7N/6B1/3K4/5k2/8 w - - 0 1";  // White mates in 9
    const Ergebnis ohne = sucheMitBitbasen(ordner.pfad.string(), 0, fen, 18);
    const Ergebnis mit = sucheMitBitbasen(ordner.pfad.string(), 4, fen, 18);
    ASSERT_EQ(ohne.score, "mate 9");
    EXPECT_EQ(mit.score, "mate 9");
    EXPECT_LE(mit.knoten, 2 * ohne.knoten) << "with bitbases " << mit.knoten << " nodes, without " << ohne.knoten;
}

}  // namespace
