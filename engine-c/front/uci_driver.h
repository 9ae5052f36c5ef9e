// The UCI driver: reads commands until "quit" or the end of input.
#pragma once

namespace tovek {

void run_uci_driver();

}  // namespace tovek
