// The transposition table: 2^k entries of 16 bytes, one entry per slot,
// always replaced on store.
#pragma once

#include <cstdint>

#include "types.h"

namespace tovek {

enum Bound : std::uint8_t { LowerBound = 1, ExactBound = 2, UpperBound = 4 };

// Layout: bytes 0..7 key, 8..11 move, 12..13 score (mate scores relative to
// the node), 14 bound, 15 remaining depth.
struct HashEntry {
    Key key;
    MoveCode move;
    std::int16_t score;
    std::uint8_t bound;
    std::uint8_t depth;
};
static_assert(sizeof(HashEntry) == 16);

// Entries a table of `megabytes` gets: the largest power of two whose bytes
// fit, requests above 1024 megabytes counting as 1024.
std::uint32_t hash_entry_count(std::uint32_t megabytes);

// Frees the table and allocates a zero-filled one; ends the process when the
// memory cannot be had.
void resize_hash(std::uint16_t megabytes);
std::uint32_t hash_size();

// The slot of a position (low 32 bits of its key AND the mask).
HashEntry& hash_slot(Key key);

// Mate scores are stored relative to the node and read back relative to the root.
inline int score_to_hash(int score, int ply) {
    return score > MateBound ? score + ply : score < -MateBound ? score - ply : score;
}
inline int score_from_hash(int score, int ply) {
    return score > MateBound ? score - ply : score < -MateBound ? score + ply : score;
}

void hash_store(Key key, MoveCode move, int score, Bound bound, int depth, int ply);

}  // namespace tovek
