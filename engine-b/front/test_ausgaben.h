// Channels for test runs: UciTestausgabe_t replaces "bestmove" by a timing
// line ("ucitest"); TestAusgabe_t writes nothing and records the result for
// the batch jobs.
#pragma once

#include "ausgabe.h"
#include "neuro/zeitkontrolle.h"

namespace halveric {

class UciTestausgabe_t : public Ausgabe_t {
public:
    explicit UciTestausgabe_t(const Zeitkontrolle_t& zeit) : zeit_(zeit) {}
    void fehler(const char*, const char*) override {}
    void fehler2(const char*, const char*) override {}
    // Count, this search's seconds, their sum and their geometric mean.
    void ergebnis(const Stellung_t& st, Zug_t besterZug, Zug_t ponderZug) override;
    void hauptvariante(const Stellung_t&, const Zug_t*, int, int, int, int, int, int, double, double, int,
                       bool) override {}

private:
    const Zeitkontrolle_t& zeit_;
    std::int32_t ergebnisse_ = 0;
    double zeitSumme_ = 0;
    double logSumme_ = 0;
};

class TestAusgabe_t : public Ausgabe_t {
public:
    void zeile(std::string_view) override {}
    void fehler(const char*, const char*) override {}
    void fehler2(const char*, const char*) override {}
    void ergebnis(const Stellung_t&, Zug_t besterZug, Zug_t) override { besterZug_ = besterZug; }
    void hauptvariante(const Stellung_t&, const Zug_t* zuege, int anzahl, int wert, int, int, int, int, double, double,
                       int, bool) override {
        ersterPvZug_ = anzahl > 0 ? zuege[0] : Zug_t(0);
        wert_ = wert;
    }

    Zug_t besterZug() const { return besterZug_; }
    Zug_t ersterPvZug() const { return ersterPvZug_; }
    int wert() const { return wert_; }

private:
    Zug_t besterZug_ = 0;
    Zug_t ersterPvZug_ = 0;
    int wert_ = 0;
};

}  // namespace halveric
