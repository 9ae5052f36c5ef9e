#include "front/engine_clock.h"

#include <chrono>

namespace varnok {

namespace {

// Taken during static initialisation, before main runs.
const auto clockZero = std::chrono::steady_clock::now();

}  // namespace

double engineClock() {
    const auto elapsed = std::chrono::steady_clock::now() - clockZero;
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()) / 1'000'000'000.0;
}

}  // namespace varnok
