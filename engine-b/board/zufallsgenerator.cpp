/*
 * Each draw advances an LCG word and a four-word xorshift state together, holding the mutex for
 * the whole update.
 */
#include "zufallsgenerator.h"

#include <ctime>

namespace halveric {

Zufallsgenerator_t& Zufallsgenerator_t::global() {
    static Zufallsgenerator_t* generator = new Zufallsgenerator_t(std::uint32_t(std::time(nullptr)));
    return *generator;
}

Zufallsgenerator_t::Zufallsgenerator_t(std::uint32_t saat) : w_(saat) {}

std::uint32_t Zufallsgenerator_t::ziehe() {
    std::lock_guard<std::mutex> sperre(sperre_);
    // The two states advance independently and only their sum is returned, so the LCG never feeds
    // back into the xorshift words.
    c_ = c_ * 56789u + 33333u;
    std::uint32_t t = x_ ^ (x_ << 11);
    x_ = y_;
    y_ = z_;
    z_ = w_;
    w_ = w_ ^ (w_ >> 19) ^ t ^ (t >> 8);
    return w_ + c_;
}

}  // namespace halveric
