// TEMPORARY stand-in for the time control's stop checks and the time
// network's continue decision, until they are merged. Each function is
// called from exactly one place; replace those calls and delete this file.
#pragma once

#include <cstdint>

#include "neuro/zeitkontrolle.h"

namespace halveric::vorlaeufig {

inline bool hartesEnde(const Zeitkontrolle_t& z, std::int64_t verstrichen, std::uint64_t knoten) {
    return std::int64_t(knoten) >= z.hartknoten || verstrichen >= z.hartzeit;
}

inline bool weichesEnde(const Zeitkontrolle_t& z, std::int64_t verstrichen) { return verstrichen >= z.hoechstzeit; }

// Another iteration while the target time is not used up.
inline bool weiter(const Zeitkontrolle_t& z, std::int64_t verstrichen, std::uint64_t knoten) {
    return std::int64_t(knoten) < z.knotengrenze && verstrichen < z.zielzeit;
}

}  // namespace halveric::vorlaeufig
