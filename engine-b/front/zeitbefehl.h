// The "time" command family: training a time network from time logs.
#pragma once

#include <memory>

namespace halveric {

class ZeitnetzTrainer_t;

// Carries out one "time ..." line on the trainer (made or destroyed as the
// command asks). Messages go to standard error.
void zeitBefehl(std::unique_ptr<ZeitnetzTrainer_t>& trainer, const char* zeile);

}  // namespace halveric
