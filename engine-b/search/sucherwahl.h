// Which searcher the program makes.
#pragma once

#include <memory>

#include "sucher.h"

namespace halveric {

// Whether the real search exists in this build; without it every searcher plays random moves.
inline constexpr bool EchteSucheVorhanden = false;

// The random searcher with `zufall`, else the real search (the random one
// until the real search is built, see EchteSucheVorhanden).
std::unique_ptr<Sucher_t> macheSucher(bool zufall);

}  // namespace halveric
