// Large tables read at random (the transposition table, the evaluation
// caches) run faster on huge pages: a probe then rarely needs a walk
// through the page tables. Where the system offers no such advice this does
// nothing.
#pragma once

#include <cstddef>

namespace varnok {

// Asks for huge pages for the whole 2 MB pages inside the block; the memory
// itself is not touched.
void adviseHugePages(void* memory, std::size_t bytes);

}  // namespace varnok
