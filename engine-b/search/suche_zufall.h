// The random searcher ("--Rnd"): plays a uniformly drawn legal root move.
#pragma once

#include "sucher.h"

namespace halveric {

class SucheZufall_t : public Sucher_t {
public:
    ~SucheZufall_t() override { beende(); }

protected:
    void suche() override;
};

}  // namespace halveric
