#include "keys.h"

namespace tovek {

Key PieceKeys[PieceCodes][64];
Key EnPassantKeys[64];
Key CastlingKeys[16];
Key SideKey;

namespace {

// A fixed-state xorshift generator: the keys never depend on a seed.
struct KeyGenerator {
    std::uint64_t state = 0x2545F4914F6CDD1Dull;

    std::uint64_t draw() {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 0x2545F4914F6CDD1Dull;
    }

    // Each key takes the lowest bit of 64 draws, shifted in from the bottom,
    // so the first draw ends up in bit 63.
    Key next_key() {
        Key key = 0;
        for (int i = 0; i < 64; ++i) key = key << 1 | (draw() & 1);
        return key;
    }
};

}  // namespace

void init_keys() {
    KeyGenerator generator;
    for (int piece = 1; piece < PieceCodes; ++piece)
        for (Square s = 0; s < 64; ++s) PieceKeys[piece][s] = generator.next_key();
    for (int file = 0; file < 8; ++file) {
        EnPassantKeys[2 * 8 + file] = generator.next_key();
        EnPassantKeys[5 * 8 + file] = generator.next_key();
    }
    for (Key& key : CastlingKeys) key = generator.next_key();
    SideKey = generator.next_key();
}

}  // namespace tovek
