// The channel of the batch jobs' searches: it writes nothing and records the
// result.
#pragma once

#include "search/ausgabe.h"

namespace halveric {

// Discards all text and errors. It keeps the move of the last ergebnis call and the first move and
// score of the last hauptvariante call; each is 0 before any call.
class TestAusgabe_t : public Ausgabe_t {
public:
    void zeile(std::string_view) override {}
    void fehler(const char*, const char*) override {}
    void fehler2(const char*, const char*) override {}
    void ergebnis(const Stellung_t&, Zug_t besterZug, Zug_t) override { besterZug_ = besterZug; }
    void hauptvariante(const Stellung_t&, const Zug_t* zuege, int anzahl, int wert, int, int, int, int, double, double,
                       int, bool) override {
        // An empty variation sets the first move to 0.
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
