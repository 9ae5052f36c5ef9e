// The engine clock: seconds since the program started, from a monotonic
// source, for every time measurement of the engine.
#pragma once

namespace varnok {

double engineClock();

}  // namespace varnok
