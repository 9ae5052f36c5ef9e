#include "sucherwahl.h"

#include "suche.h"
#include "suche_zufall.h"

namespace halveric {

std::unique_ptr<Sucher_t> macheSucher(bool zufall) {
    if (zufall) return std::make_unique<SucheZufall_t>();
    return std::make_unique<Suche_t>();
}

}  // namespace halveric
