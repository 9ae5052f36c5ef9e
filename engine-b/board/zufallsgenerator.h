// The process-wide random generator of the random searcher and the batch
// jobs: an LCG word and four xorshift words, the last seeded from the time.
#pragma once

#include <cstdint>
#include <mutex>

namespace halveric {

class Zufallsgenerator_t {
public:
    // Made on first use, never freed.
    static Zufallsgenerator_t& global();

    explicit Zufallsgenerator_t(std::uint32_t saat);
    std::uint32_t ziehe();

private:
    std::mutex sperre_;
    std::uint32_t c_ = 76543210, x_ = 123456789, y_ = 101112131, z_ = 415161718, w_;
};

}  // namespace halveric
