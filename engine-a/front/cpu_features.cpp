/*
 * Asks the processor through CPUID function 1 whether it has a hardware bit count; other
 * architectures answer no.
 */
#include "front/cpu_features.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace varnok {

bool cpuHasPopcount() {
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
    return (ecx >> 23) & 1;
#else
    return false;
#endif
}

}  // namespace varnok
