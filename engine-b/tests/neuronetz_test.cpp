// Unit tests of the network library and the built-in time network.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "neuro/neuronetz.h"
#include "neuro/zeitnetz.h"

using namespace halveric;

namespace {

// A network from its text.
bool lies(NeuroNetz_t& netz, const std::string& text) {
    std::istringstream ein(text);
    return netz.lese(ein);
}

std::string text(const NeuroNetz_t& netz) {
    std::ostringstream aus;
    netz.schreibe(aus);
    return aus.str();
}

// One input, one hidden node, one output: input->hidden w1, hidden->output w2,
// then the bias weights to the hidden node and to the output.
std::string kleinesNetz(double w1, double w2, double biasInnen, double biasAus) {
    std::ostringstream t;
    t.precision(17);
    t << "15 3 0 1 1 1 2 1 0 0 1 0 1 0 2 0\n" << w1 << "\n" << biasInnen << ' ' << biasAus << "\n" << w2 << "\n";
    return t.str();
}

}  // namespace

TEST(NeuroNetz, BuiltInTimeNetworkReadsBack) {
    Zeitnetz_t netz;
    EXPECT_EQ(netz.anzahlSchichten(), 3);
    EXPECT_EQ(netz.anzahlEingaben(), 16);
    EXPECT_EQ(netz.schichtGroesse(1), 5);
    EXPECT_EQ(netz.schichtGroesse(2), 1);
    EXPECT_EQ(netz.anzahlVerbindungen(), 91) << "80 + 5 declared, 6 from the bias node";

    // Written back, the text has the 347 structure integers and the weights in the
    // order of the built-in table: input 1 first, the bias node after input 16.
    std::istringstream geschrieben(text(netz));
    int anzahl = 0;
    geschrieben >> anzahl;
    ASSERT_EQ(anzahl, 347);
    std::vector<int> struktur(static_cast<std::size_t>(anzahl));
    for (int& zahl : struktur) geschrieben >> zahl;
    EXPECT_EQ(std::vector<int>(struktur.begin(), struktur.begin() + 11),
              (std::vector<int>{3, 0, 16, 1, 5, 2, 1, 0, 0, 1, 0}));
    EXPECT_EQ(std::vector<int>(struktur.end() - 4, struktur.end()), (std::vector<int>{1, 4, 2, 0}));
    std::vector<double> gewichte;
    for (double w; geschrieben >> w;) gewichte.push_back(w);
    ASSERT_EQ(gewichte.size(), 91u);
    EXPECT_DOUBLE_EQ(gewichte[0], 0.6275836333);
    EXPECT_DOUBLE_EQ(gewichte[1], -19.9999999);
    EXPECT_DOUBLE_EQ(gewichte[79], -13.22039679);
    EXPECT_DOUBLE_EQ(gewichte[80], -2.229986814) << "the bias node to hidden 1";
    EXPECT_DOUBLE_EQ(gewichte[85], 0.02515350503) << "the bias node to the output";
    EXPECT_DOUBLE_EQ(gewichte[90], -0.04761059726) << "hidden 5 to the output";
}

TEST(NeuroNetz, WriteReadRoundTripKeepsTheTextAndTheOutputs) {
    Zeitnetz_t eingebaut;
    const std::string t = text(eingebaut);
    NeuroNetz_t gelesen;
    ASSERT_TRUE(lies(gelesen, t));
    EXPECT_EQ(text(gelesen), t);

    // Two hidden layers: the forward pass goes layer by layer, and the round trip keeps it.
    const std::string tief =
        "33 4 0 2 1 2 2 2 3 1 0 0 1 0 0 1 1 1 1 0 2 0 1 1 2 1 2 0 3 0 2 1 3 0\n"
        "0.25\n-0.5\n0.125 0.75 1.5 -1 0.3\n2\n-3\n0.6\n0.9\n";
    NeuroNetz_t netz;
    ASSERT_TRUE(lies(netz, tief));
    EXPECT_EQ(netz.anzahlVerbindungen(), 6 + 5);
    const double x[2] = {0.3, -0.7};
    const double h10 = std::tanh(0.25 * 0.3 + 0.125), h11 = std::tanh(-0.5 * -0.7 + 0.75);
    const double h20 = std::tanh(2 * h10 + 1.5), h21 = std::tanh(-3 * h11 - 1);
    EXPECT_NEAR(netz.bewerte(x), 0.6 * h20 + 0.9 * h21 + 0.3, 1e-12);
    NeuroNetz_t wieder;
    ASSERT_TRUE(lies(wieder, text(netz)));
    EXPECT_EQ(wieder.bewerte(x), netz.bewerte(x));
    EXPECT_EQ(text(wieder), text(netz));
}

TEST(NeuroNetz, ForwardPassIsTanhHiddenAndLinearOutput) {
    NeuroNetz_t netz;
    ASSERT_TRUE(lies(netz, kleinesNetz(0.5, 2.0, -0.25, 0.1)));
    const double x = 0.8;
    EXPECT_DOUBLE_EQ(netz.bewerte(&x), 0.1 + 2.0 * std::tanh(0.5 * 0.8 - 0.25));

    // An all-zero network gives 0 whatever the input.
    Zeitnetz_t null(5);
    EXPECT_EQ(null.anzahlVerbindungen(), 91);
    Merkmale_t m;
    for (int i = 0; i < AnzahlMerkmale; ++i) m[std::size_t(i)] = (i - 7) * 3.5;
    EXPECT_EQ(null.bewerte(m), 0.0);
    m.fill(1e6);
    EXPECT_EQ(null.bewerte(m), 0.0);
}

TEST(NeuroNetz, OneUpdateWithPositiveGradientGrowsEveryStep) {
    NeuroNetz_t netz;
    ASSERT_TRUE(lies(netz, kleinesNetz(0.5, 0.5, 0.5, 0.5)));
    const double x = 1.0;
    netz.bewerte(&x);
    netz.fehlerHinzufuegen(10.0, 1.0);  // the output is far too low: every gradient is positive
    std::vector<double> vorher;
    for (const auto& v : netz.verbindungen()) {
        EXPECT_GT(v->gradient, 0);
        vorher.push_back(v->gewicht);
    }
    netz.aktualisiere();
    for (std::size_t i = 0; i < vorher.size(); ++i) {
        const auto& v = *netz.verbindungen()[i];
        EXPECT_GE(v.schritt, 1.16 * NeuroNetz_t::AnfangsSchritt);
        EXPECT_LE(v.schritt, 1.24 * NeuroNetz_t::AnfangsSchritt);
        EXPECT_EQ(v.richtung, 1);
        EXPECT_DOUBLE_EQ(v.gewicht, vorher[i] + v.schritt);
        EXPECT_EQ(v.gradient, 0) << "the gradient is cleared";
    }

    // A gradient against the direction turns it and shrinks the step.
    netz.bewerte(&x);
    netz.fehlerHinzufuegen(-10.0, 1.0);
    std::vector<double> schritte;
    for (const auto& v : netz.verbindungen()) schritte.push_back(v->schritt);
    netz.aktualisiere();
    for (std::size_t i = 0; i < schritte.size(); ++i) {
        const auto& v = *netz.verbindungen()[i];
        EXPECT_EQ(v.richtung, -1);
        EXPECT_GE(v.schritt, 0.45 * schritte[i]);
        EXPECT_LE(v.schritt, 0.55 * schritte[i]);
    }
}

TEST(NeuroNetz, WeightsStopAtTheBound) {
    NeuroNetz_t netz;
    ASSERT_TRUE(lies(netz, kleinesNetz(0.5, 0.5, 0.5, NeuroNetz_t::Gewichtsgrenze)));
    const double x = 1.0;
    netz.bewerte(&x);
    netz.fehlerHinzufuegen(100.0, 1.0);
    netz.aktualisiere();
    const auto& biasAus = *netz.verbindungen().back();
    EXPECT_EQ(biasAus.gewicht, NeuroNetz_t::Gewichtsgrenze);
    EXPECT_EQ(biasAus.schritt, NeuroNetz_t::KleinsterSchritt);
}

TEST(NeuroNetz, BrokenTextsAreRejected) {
    const std::string gut = kleinesNetz(0.5, 0.5, 0.5, 0.5);
    NeuroNetz_t netz;
    ASSERT_TRUE(lies(netz, gut));
    const char* kaputt[] = {
        "",
        "5 2 0 1 1 1\n0.5\n",                                   // fewer than 3 layers
        "15 3 0 1 1 1 2 1 0 0 1 0 1 0 2 0\n0.5\n0.5 0.5\n",     // a weight missing
        "15 3 0 1 1 1 2 2 0 0 1 0 1 0 2 0\n0.5\n0.5 0.5\n0.5",  // two output nodes
        "15 3 0 1 1 1 2 1 1 0 0 0 1 0 2 0\n0.5\n0.5 0.5\n0.5",  // a connection backwards
        "15 3 0 1 1 1 2 1 0 1 1 0 1 0 2 0\n0.5\n0.5 0.5\n0.5",  // from the bias node by number
        "15 3 0 1 2 1 1 1 0 0 1 0 1 0 2 0\n0.5\n0.5 0.5\n0.5",  // layers out of order
        "14 3 0 1 1 1 2 1 0 0 1 0 1 0 2\n0.5\n0.5 0.5\n0.5",    // a connection cut short
        "15 3 0 1 1 1 2 1 0 0 1 x 1 0 2 0\n0.5\n0.5 0.5\n0.5",  // not a number
        "7 3 0 999999 1 1 2 1\n",                               // more nodes than any real network
        "2003 1001 0 1\n",                                      // more layers than any real network
    };
    for (const char* t : kaputt) {
        EXPECT_FALSE(lies(netz, t)) << t;
        EXPECT_EQ(netz.anzahlVerbindungen(), 0) << "a failed read leaves an empty network";
        const double x = 1.0;
        EXPECT_EQ(netz.bewerte(&x), 0.0);
    }
}
