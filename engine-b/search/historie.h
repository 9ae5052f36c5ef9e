// The history table of one side: a counter per (move kind mod 8, target square)
// that grows whenever such a move refuted a position, read on a scale that
// keeps its values below 65536.
#pragma once

#include <algorithm>
#include <cstdint>

#include "board/typen.h"

namespace halveric {

class Historie_t {
public:
    Historie_t() { leeren(); }

    void leeren() {
        std::fill(std::begin(zaehler_), std::end(zaehler_), 0u);
        inkrement_ = 65536;
        grenze_ = 65536;
        verschiebung_ = 0;
        akku_ = 0;
    }

    int wert(Zug_t z) const { return int(zaehler_[index(z)] >> verschiebung_); }

    void erhoehe(Zug_t z, int betrag) {
        akku_ += betrag;
        if (akku_ > 3) {
            akku_ = 0;
            inkrement_ += inkrement_ / 32;
        }
        std::uint32_t& c = zaehler_[index(z)];
        c += inkrement_;
        while (c > grenze_) {
            grenze_ *= 2;
            ++verschiebung_;
        }
        if (c > 0x3C000000u) {
            for (std::uint32_t& x : zaehler_) x >>= 11;
            inkrement_ = std::max<std::uint32_t>(32, inkrement_ >> 11);
            grenze_ >>= 11;
            verschiebung_ = std::max(0, verschiebung_ - 11);
        }
    }

private:
    // Promotions to rook and queen, castling and en passant share the rows of
    // pawn, knight, bishop and rook moves.
    static int index(Zug_t z) { return (zugArt(z) & 7) * 64 + zielFeld(z); }

    std::uint32_t zaehler_[13 * 64];
    std::uint32_t inkrement_, grenze_;
    int verschiebung_, akku_;
};

}  // namespace halveric
