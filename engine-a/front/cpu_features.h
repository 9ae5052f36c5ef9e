#pragma once

namespace varnok {

// Whether the processor has the POPCNT instruction (CPUID function 1, ECX bit 23).
bool cpuHasPopcount();

}  // namespace varnok
