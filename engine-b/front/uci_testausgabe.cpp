/*
 * Prints one timing line per search result: the count, this search's seconds, their running sum,
 * and their geometric mean taken as the exponential of the average logarithm.
 */
#include "uci_testausgabe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace halveric {

void UciTestausgabe_t::ergebnis(const Stellung_t&, Zug_t, Zug_t) {
    ++ergebnisse_;
    // Clamped to at least 0.01 s, so the logarithm stays finite for a search that ends at once.
    const double sekunden = std::max(double(jetztMs() - zeit_.start) / 1000.0, 0.01);
    zeitSumme_ += sekunden;
    logSumme_ += std::log(sekunden);
    char text[128];
    std::snprintf(text, sizeof text, "%3d %12.3f %12.3f %12.3f", ergebnisse_, sekunden, zeitSumme_,
                  std::exp(logSumme_ / ergebnisse_));
    zeile(text);
}

}  // namespace halveric
