#include "sucherwahl.h"

#include "suche_zufall.h"

namespace halveric {

// Every call returns the random searcher, whatever `zufall` is.
std::unique_ptr<Sucher_t> macheSucher(bool /*zufall*/) { return std::make_unique<SucheZufall_t>(); }

}  // namespace halveric
