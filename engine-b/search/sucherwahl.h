// Which searcher the program makes.
#pragma once

#include <memory>

#include "sucher.h"

namespace halveric {

// The random searcher with `zufall` ("--Rnd"), else the real search.
std::unique_ptr<Sucher_t> macheSucher(bool zufall);

}  // namespace halveric
