// A folder where the engine expects a file, for every kind of file it opens:
// books, the learning store, the tree file, bitbases, PGN and EPD files,
// control and positions files, time logs and networks, "Halveric.ini". In
// the dialogue the engine names the file and goes on; a batch job names it
// and ends with a non-zero status. Nothing ends the program by an exception.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine_process.h"
#include "temp_ordner.h"

using namespace std::chrono_literals;
using protocol::EngineProcess;

namespace {

struct Fall {
    const char* name;
    std::vector<std::string> ordner;                            // folders made where files are expected
    std::vector<std::pair<std::string, std::string>> dateien;  // files the case needs besides
    std::vector<std::string> argumente;                         // a batch job; empty: the UCI dialogue
    std::vector<std::string> zeilen;                            // UCI lines after "uci"
    std::string meldung;                                        // part of the message on standard error
};

const Fall Faelle[] = {
    {"BookFile", {}, {}, {}, {"setoption name BookFile value .", "position startpos", "go depth 2"},
     "book file . not used: cannot open ."},
    {"book readmem", {"ordner"}, {}, {}, {"book readmem ordner"}, "book store not read: cannot open ordner"},
    {"book entropy", {"ordner"}, {}, {}, {"book entropy ordner"}, "book not read: cannot open ordner"},
    {"book positions", {"ordner"}, {}, {}, {"book positions ordner out x.txt"}, "book not read: cannot open ordner"},
    {"book add", {"ordner"}, {}, {}, {"book add ordner"}, "file ordner line 1 char 1: Cannot open file"},
    {"book addpos", {"ordner"}, {}, {}, {"book addpos ordner"}, "Fehler beim Öffnen der Datei ordner"},
    {"book makepos", {"ordner"}, {}, {}, {"book makepos ordner out y.txt"}, "Fehler beim Öffnen von ordner"},
    {"time add", {"ordner"}, {}, {}, {"time add ordner"}, "file not found: ordner"},
    {"time read", {"ordner"}, {}, {}, {"time read ordner"}, "error reading file: ordner"},
    {"time write", {"ordner"}, {}, {}, {"time init", "time write ordner"}, "error writing file: ordner"},
    {"TimeLogfile", {"ordner"}, {}, {},
     {"setoption name TimeLogfile value ordner", "position startpos", "go depth 9"},
     "the time log ordner cannot be written"},
    // The search reads bitbase files below a capture: Qxc4 leaves KDK.
    {"bitbase", {"KDK.abb"}, {}, {},
     {"setoption name BitbaseCache value 1", "position fen 8/8/8/3k4/2r5/8/8/2QK4 w - - 0 1", "go depth 3"},
     "bitbase ./KDK.abb is damaged"},
    {"--book print", {"Buchberechnung.bin"}, {}, {"--book", "print"}, {}, "cannot read Buchberechnung.bin"},
    {"--book write", {"Buchberechnung.bin"}, {}, {"--book", "write", "x.opn"}, {}, "cannot read Buchberechnung.bin"},
    {"--book pgn", {"ordner"}, {}, {"--book", "pgn", "ordner"}, {}, "file ordner line 1 char 1: Cannot open file"},
    {"--ExplainBitbase", {"KTK.abb"}, {}, {"--ExplainBitbase", "KTK"}, {}, "cannot read KTK.abb"},
    {"--CreateBitbase", {"KDK.abb"}, {}, {"--CreateBitbase", "KDK"}, {}, "cannot write ./KDK.abb"},
    {"--CSVN input", {"ordner"}, {}, {"--CSVN", "ordner", "aus.epd"}, {}, "cannot open the input file ordner"},
    {"--CSVN output", {"ordner"}, {{"ein.epd", "k7/8/1K6/8/8/8/8/7R w - - 0 1\n"}}, {"--CSVN", "ein.epd", "ordner"},
     {}, "cannot open the output file ordner"},
    {"--Testpos control file", {"ordner"}, {}, {"--Testpos", "ordner"}, {}, "cannot read the control file ordner"},
    {"--Testpos positions file", {"ordner"}, {{"steuer.txt", "ordner\n0\nspiele.pgn\n"}, {"spiele.pgn", ""}},
     {"--Testpos", "steuer.txt"}, {}, "cannot read the positions file ordner"},
    {"--Testpos PGN file", {"ordner"}, {{"steuer.txt", "pos.txt\n0\nordner\n"}}, {"--Testpos", "steuer.txt"}, {},
     "file ordner line 1 char 1: Cannot open file"},
};

}  // namespace

TEST(Dateifehler, AFolderWhereAFileIsExpectedIsNamedAndSurvived) {
    for (const Fall& f : Faelle) {
        TempOrdner o;
        for (const std::string& d : f.ordner) std::filesystem::create_directory(o.datei(d));
        for (const auto& [name, inhalt] : f.dateien) std::ofstream(o.datei(name)) << inhalt;
        EngineProcess p(ENGINE_PATH, f.argumente, o.pfad.string());
        if (f.argumente.empty()) {
            p.send("uci");
            for (const std::string& z : f.zeilen) p.send(z);
            if (f.zeilen.back().rfind("go ", 0) == 0) {
                EXPECT_TRUE(p.waitForPrefix("bestmove ", 120s)) << f.name;
            }
            p.send("isready");
            EXPECT_TRUE(p.waitForLine("readyok", 120s)) << f.name;
            p.send("quit");
            EXPECT_EQ(p.waitExit(60s), 0) << f.name;
        } else {
            const std::optional<int> status = p.waitExit(120s);
            ASSERT_TRUE(status) << f.name;
            EXPECT_TRUE(*status != 0 && *status < 128) << f.name << ": exit status " << *status;
        }
        EXPECT_NE(p.errorOutput().find(f.meldung), std::string::npos) << f.name << "\n" << p.errorOutput();
    }
}

// "Halveric.ini" a folder: the xboard translator reports the file as not
// found and the dialogue goes on.
TEST(Dateifehler, AFolderForHalvericIniIsNoSettingsFile) {
    TempOrdner o;
    std::filesystem::create_directory(o.datei("Halveric.ini"));
    EngineProcess p(ENGINE_PATH, {}, o.pfad.string());
    p.send("xboard");
    p.send("protover 2");
    std::vector<std::string> gesehen;
    EXPECT_TRUE(p.waitForLine("feature done=1", 60s, &gesehen));
    EXPECT_NE(std::find(gesehen.begin(), gesehen.end(), "Error (file 'Halveric.ini' not found): protover"),
              gesehen.end());
    p.send("ping 7");
    EXPECT_TRUE(p.waitForLine("pong 7", 60s));
    p.send("quit");
    EXPECT_EQ(p.waitExit(60s), 0);
}
