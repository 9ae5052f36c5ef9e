// Unit tests of the time-network trainer through its "time" commands.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "front/zeitbefehl.h"
#include "neuro/zeitnetz_trainer.h"
#include "temp_ordner.h"

using namespace halveric;
namespace fs = std::filesystem;

namespace {

class Zeitbefehle : public ::testing::Test {
protected:
    std::string datei(const std::string& name) const { return ordner_.datei(name); }

    // Runs one command line; returns what it wrote to standard error.
    std::string befehl(const std::string& zeile) {
        testing::internal::CaptureStderr();
        zeitBefehl(trainer_, zeile.c_str());
        return testing::internal::GetCapturedStderr();
    }

    // The error after "learn", read from its message.
    double lerne(const std::string& zeile) {
        const std::string meldung = befehl(zeile);
        const std::string anfang = "info string Mittlerer Fehler ";
        EXPECT_EQ(meldung.rfind(anfang, 0), 0u) << meldung;
        return std::strtod(meldung.c_str() + anfang.size(), nullptr);
    }

    // A time log of `anzahl` records whose target depends on the first inputs.
    std::string schreibeLog(const std::string& name, int anzahl) {
        std::ofstream aus(datei(name));
        for (int r = 0; r < anzahl; ++r) {
            const int geaendert = r % 3 == 0;
            aus << geaendert << ' ' << (r % 2) << " 0 1 1 0 0 0 " << (r % 5 == 0) << ' ' << 0.5 + 0.01 * r << " 0.5 "
                << 0.3 << ' ' << (geaendert ? 0.4 : 0.9) << " 0.1 0.05 " << 0.01 * (r % 7) << ' ' << 0.08 << ' '
                << (geaendert ? 1 : 0) << '\n';
        }
        return datei(name);
    }

    TempOrdner ordner_;
    std::unique_ptr<ZeitnetzTrainer_t> trainer_;
};

}  // namespace

TEST_F(Zeitbefehle, NothingToLearnWithoutSamples) {
    EXPECT_EQ(befehl("time learn"), "info string nothing to learn\n") << "no trainer yet";
    EXPECT_EQ(befehl("time init"), "");
    ASSERT_TRUE(trainer_);
    EXPECT_EQ(befehl("time learn 10"), "info string nothing to learn\n");
    EXPECT_EQ(befehl("time delete"), "");
    EXPECT_FALSE(trainer_);
}

TEST_F(Zeitbefehle, FileErrorsAreReported) {
    const std::string fehlt = datei("fehlt.log");
    EXPECT_EQ(befehl("time add " + fehlt), "info string file not found: " + fehlt + "\n");
    ASSERT_TRUE(trainer_) << "add makes the trainer";
    EXPECT_EQ(trainer_->anzahlBeispiele(), 0u);
    EXPECT_EQ(befehl("time read " + fehlt), "info string error reading file: " + fehlt + "\n");
    const std::string unschreibbar = datei("fehlt/netz.txt");
    EXPECT_EQ(befehl("time write " + unschreibbar), "info string error writing file: " + unschreibbar + "\n");

    // A file that is not a network of 16 inputs is refused and the network stays.
    std::ofstream(datei("klein.net")) << "15 3 0 1 1 1 2 1 0 0 1 0 1 0 2 0\n0.5\n0.5 0.5\n0.5\n";
    EXPECT_EQ(befehl("time read " + datei("klein.net")),
              "info string error reading file: " + datei("klein.net") + "\n");
    EXPECT_EQ(trainer_->netz().anzahlEingaben(), 16);
}

TEST_F(Zeitbefehle, LearningFromALogReducesTheError) {
    const std::string log = schreibeLog("zeit.log", 30);
    std::ofstream(log, std::ios::app) << "1 2 3";  // a record cut short is dropped
    EXPECT_EQ(befehl("time add   " + log + "   "), "") << "the name is trimmed";
    ASSERT_TRUE(trainer_);
    EXPECT_EQ(trainer_->anzahlBeispiele(), 30u);
    EXPECT_EQ(befehl("time add " + log), "");
    EXPECT_EQ(trainer_->anzahlBeispiele(), 60u) << "samples are appended";

    // All weights 0: the first epoch's error is that of the output 0.
    const double erster = lerne("time learn 1");
    EXPECT_NEAR(erster, std::sqrt(1.0 / 3.0), 1e-5);
    const double spaeter = lerne("time learn 300");
    EXPECT_LT(spaeter, 0.8 * erster);
}

TEST_F(Zeitbefehle, WriteAndReadTheTrainedNetwork) {
    befehl("time add " + schreibeLog("zeit.log", 12));
    lerne("time learn 50");
    std::ostringstream gelernt;
    trainer_->netz().schreibe(gelernt);

    // "learned" in the name must not be taken for the learn command.
    const std::string name = datei("learned.net");
    EXPECT_EQ(befehl("time write " + name), "");
    ASSERT_TRUE(fs::exists(name));
    befehl("time init 3");
    EXPECT_EQ(trainer_->netz().schichtGroesse(1), 3);
    EXPECT_EQ(trainer_->netz().anzahlVerbindungen(), 16 * 3 + 3 + 4);
    EXPECT_EQ(befehl("time read " + name), "");
    std::ostringstream wieder;
    trainer_->netz().schreibe(wieder);
    EXPECT_EQ(wieder.str(), gelernt.str());
    EXPECT_EQ(trainer_->anzahlBeispiele(), 12u) << "a new network keeps the samples";
}
