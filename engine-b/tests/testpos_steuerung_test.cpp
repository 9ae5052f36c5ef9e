// The training-position job's control file, and how a game's lines that a
// stop cut off between the positions file and the control file are completed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "auftraege/testpos_steuerung.h"
#include "temp_ordner.h"

using namespace halveric;

TEST(TestposSteuerung, ControlFileLinesAreTrimmedAndAFourthLineIsIgnored) {
    TempOrdner o;
    std::ofstream(o.datei("steuer.txt"), std::ios::binary) << "pos.txt \r\n12\r\nspiele.pgn\t\r\n4711\n";
    Steuerung_t s;
    ASSERT_TRUE(leseSteuerung(o.datei("steuer.txt"), s));
    EXPECT_EQ(s.positionen, "pos.txt");
    EXPECT_EQ(s.spiele, 12);
    EXPECT_EQ(s.pgn, "spiele.pgn");
    ASSERT_TRUE(schreibeSteuerung(o.datei("steuer.txt"), s));
    EXPECT_EQ(liesDatei(o.datei("steuer.txt")), "pos.txt\n12\nspiele.pgn\n");
    std::filesystem::create_directory(o.datei("ordner"));
    for (const char* falsch : {"fehlt.txt", "ordner"}) EXPECT_FALSE(leseSteuerung(o.datei(falsch), s)) << falsch;
    std::ofstream(o.datei("leer.txt")) << "pos.txt\n3\n";
    EXPECT_FALSE(leseSteuerung(o.datei("leer.txt"), s)) << "no PGN file";
}

// The note names game 3 and holds its lines; the control file counts 2
// games. Whether the lines reached the positions file (before or among
// another job's lines) decides whether they are appended now.
TEST(TestposSteuerung, ANoteLeftByAStopIsCompletedOnce) {
    const std::string spiel3 = "      10      20  1 a\n      11      21 -1 b\n";
    const std::string fremd = "       1       2  1 x\n";
    struct Fall {
        const char* name;
        long gezaehlt;         // games counted in the control file
        std::string vorher;    // the positions file at the restart
        std::string nachher;   // and after the note is completed
    };
    const Fall faelle[] = {
        {"lines not appended yet", 2, fremd, fremd + spiel3},
        {"lines appended", 2, spiel3 + fremd, spiel3 + fremd},
        {"game counted already", 3, spiel3, spiel3},
        {"no positions file yet", 2, "", spiel3},
    };
    for (const Fall& f : faelle) {
        TempOrdner o;
        const std::string steuer = o.datei("steuer.txt");
        Steuerung_t s{o.datei("pos.txt"), f.gezaehlt, "spiele.pgn"};
        ASSERT_TRUE(schreibeSteuerung(steuer, s));
        if (!f.vorher.empty()) std::ofstream(s.positionen, std::ios::binary) << f.vorher;
        std::ofstream(anhangsnotiz(steuer), std::ios::binary) << "3\n" << spiel3;

        EXPECT_TRUE(vollendeAnhang(steuer, s)) << f.name;
        EXPECT_EQ(liesDatei(s.positionen), f.nachher) << f.name;
        EXPECT_EQ(s.spiele, 3) << f.name;
        Steuerung_t gelesen;
        ASSERT_TRUE(leseSteuerung(steuer, gelesen)) << f.name;
        EXPECT_EQ(gelesen.spiele, 3) << f.name;
        EXPECT_FALSE(std::filesystem::exists(anhangsnotiz(steuer))) << f.name;
        EXPECT_TRUE(vollendeAnhang(steuer, s)) << f.name << ": without a note nothing happens";
        EXPECT_EQ(liesDatei(s.positionen), f.nachher) << f.name;
    }
}
