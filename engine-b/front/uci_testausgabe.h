// The channel of timing runs ("ucitest"): it replaces "bestmove" by a timing
// line.
#pragma once

#include "neuro/zeitkontrolle.h"
#include "search/ausgabe.h"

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

}  // namespace halveric
