// The "time" commands and the "TimeLogfile" option through the real program,
// run in a temporary working directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine_process.h"
#include "search/sucherwahl.h"
#include "temp_ordner.h"

using namespace std::chrono_literals;
using protocol::EngineProcess;
namespace fs = std::filesystem;

namespace {

class ZeitImProgramm : public ::testing::Test {
protected:
    // halveric in the temporary directory, after the "uci" handshake.
    std::unique_ptr<EngineProcess> starte() {
        auto p = std::make_unique<EngineProcess>(ENGINE_PATH, std::vector<std::string>{}, ordner_.pfad.string());
        p->send("uci");
        EXPECT_TRUE(p->waitForLine("uciok"));
        return p;
    }

    // Sends the lines, then waits until the program has carried them out.
    static void befehle(EngineProcess& p, const std::vector<std::string>& zeilen) {
        for (const std::string& z : zeilen) p.send(z);
        p.send("isready");
        ASSERT_TRUE(p.waitForLine("readyok", 60s)) << "engine stopped answering";
    }

    // The "info string" lines the program wrote to standard error so far.
    static std::vector<std::string> meldungen(EngineProcess& p) {
        std::istringstream fehler(p.errorOutput());
        std::vector<std::string> zeilen;
        for (std::string z; std::getline(fehler, z);)
            if (z.rfind("info string ", 0) == 0) zeilen.push_back(z);
        return zeilen;
    }

    std::vector<std::string> dateien() const {
        std::vector<std::string> namen;
        for (const auto& eintrag : fs::directory_iterator(ordner_.pfad))
            namen.push_back(eintrag.path().filename().string());
        return namen;
    }

    TempOrdner ordner_;
};

}  // namespace

TEST_F(ZeitImProgramm, TrainingCommands) {
    // Two records of a time log: 16 inputs, the factor, the target.
    std::ofstream(ordner_.pfad / "zeit.log") << "1 0 0 1 1 0 0 0 0 0.5 0.5 0.3 0.4 0.1 0.05 0.2 0.08 1\n"
                                                "0 0 0 1 1 0 0 0 0 0.5 0 0.3 0.9 0.05 0.01 0 0.08 0\n";
    auto p = starte();
    befehle(*p, {"time learn"});
    EXPECT_EQ(meldungen(*p), std::vector<std::string>{"info string nothing to learn"});

    befehle(*p, {"time add fehlt.log", "time add zeit.log", "time learn 20", "time write netz.txt", "time delete",
                 "time learn"});
    const std::vector<std::string> zeilen = meldungen(*p);
    ASSERT_EQ(zeilen.size(), 4u);
    EXPECT_EQ(zeilen[1], "info string file not found: fehlt.log");
    EXPECT_EQ(zeilen[2].rfind("info string Mittlerer Fehler ", 0), 0u) << zeilen[2];
    EXPECT_EQ(zeilen[3], "info string nothing to learn") << "delete dropped the samples";

    std::ifstream netz(ordner_.pfad / "netz.txt");
    int strukturZahlen = 0;
    netz >> strukturZahlen;
    EXPECT_EQ(strukturZahlen, 347) << "16 inputs, 5 hidden nodes, 1 output";
    p->send("quit");
    EXPECT_EQ(p->waitExit(), 0);
}

TEST_F(ZeitImProgramm, TimeLogfile) {
    if (!halveric::EchteSucheVorhanden) GTEST_SKIP() << "the random searcher keeps no time log";
    auto p = starte();
    const auto suche = [&](const std::string& logfile) {
        p->send("setoption name TimeLogfile value " + logfile);
        p->send("position startpos moves e2e4 e7e5 g1f3");
        p->send("go nodes 100000");
        ASSERT_TRUE(p->waitForPrefix("bestmove", 120s));
    };
    // "nul:" (the default) writes nothing, and neither does an empty name.
    suche("nul:");
    suche("");
    EXPECT_TRUE(dateien().empty());

    // A real name receives at most three complete records a search.
    suche("zeit.log");
    p->send("quit");
    EXPECT_EQ(p->waitExit(), 0);
    ASSERT_EQ(dateien(), std::vector<std::string>{"zeit.log"});
    std::ifstream log(ordner_.pfad / "zeit.log");
    int saetze = 0;
    for (std::string z; std::getline(log, z); ++saetze) {
        std::istringstream zahlen(z);
        int anzahl = 0;
        for (double x; zahlen >> x;) ++anzahl;
        EXPECT_EQ(anzahl, 18) << z;
    }
    EXPECT_GE(saetze, 1);
    EXPECT_LE(saetze, 3);
}
