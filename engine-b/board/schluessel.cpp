#include "schluessel.h"

#include <mutex>

namespace halveric {

std::uint64_t SchluesselWeiss[448];
std::uint64_t SchluesselSchwarz[448];

namespace {

void fuelle() {
    // splitmix64 with a fixed seed: keys must not change between runs, books depend on them.
    std::uint64_t s = 0x48616C7665726963ULL;
    auto naechste = [&s] {
        std::uint64_t z = (s += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    };
    for (auto& k : SchluesselWeiss) k = naechste();
    for (auto& k : SchluesselSchwarz) k = naechste();
}

}  // namespace

void initialisiereSchluessel() {
    static std::once_flag einmal;
    std::call_once(einmal, fuelle);
}

}  // namespace halveric
