// Impossible positions are never probed, so their bits are free. Before a
// block is compressed its free bits are set so that the block compresses
// well: long runs of equal bytes, and otherwise bytes that occur often.
#pragma once

#include <cstdint>

namespace halveric {

// One 512-byte block. `w` holds the won bits and receives the filled block;
// `s` holds, for every bit, the value it may take at most: a byte of w may
// become any value that contains all bits of w and no bit outside s.
// `s` is used as scratch space.
void fuelleFreieBits(std::uint8_t* w, std::uint8_t* s);

}  // namespace halveric
