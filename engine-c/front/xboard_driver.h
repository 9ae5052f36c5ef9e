// The xboard (CECP version 2) driver: plays the engine's side when it is on
// move and not in force mode, analyses in analyse mode, and reads commands
// until "quit" or the end of input.
#pragma once

namespace tovek {

void run_xboard_driver();

}  // namespace tovek
