// An end value and an open value in one record, each a 31-bit two's-complement
// field: sums and products wrap modulo 2^31 per field, so adding and removing
// the same terms always returns the field to its old value.
#pragma once

#include <cstdint>

namespace varnok {

class TaperedScore {
public:
    constexpr TaperedScore() = default;
    constexpr TaperedScore(int open, int end) : end_(store(std::uint32_t(end))), open_(store(std::uint32_t(open))) {}

    constexpr int open() const { return read(open_); }
    constexpr int end() const { return read(end_); }

    constexpr TaperedScore& operator+=(TaperedScore o) {
        end_ = store(end_ + o.end_);
        open_ = store(open_ + o.open_);
        return *this;
    }
    constexpr TaperedScore& operator-=(TaperedScore o) {
        end_ = store(end_ - o.end_);
        open_ = store(open_ - o.open_);
        return *this;
    }
    friend constexpr TaperedScore operator+(TaperedScore a, TaperedScore b) { return a += b; }
    friend constexpr TaperedScore operator-(TaperedScore a, TaperedScore b) { return a -= b; }
    friend constexpr TaperedScore operator-(TaperedScore a) { return TaperedScore() - a; }

    // A count times a weight: both fields times the count.
    friend constexpr TaperedScore operator*(TaperedScore a, int k) {
        return fromFields(a.end_ * std::uint32_t(k), a.open_ * std::uint32_t(k));
    }
    friend constexpr TaperedScore operator*(int k, TaperedScore a) { return a * k; }
    // A weight times a weight (a shape times its scale): end by end, open by open.
    friend constexpr TaperedScore operator*(TaperedScore a, TaperedScore b) {
        return fromFields(a.end_ * b.end_, a.open_ * b.open_);
    }

    friend constexpr bool operator==(TaperedScore, TaperedScore) = default;

private:
    static constexpr TaperedScore fromFields(std::uint32_t end, std::uint32_t open) {
        TaperedScore t;
        t.end_ = store(end);
        t.open_ = store(open);
        return t;
    }
    static constexpr std::uint32_t store(std::uint32_t v) { return v & 0x7FFFFFFFu; }
    static constexpr int read(std::uint32_t v) { return std::int32_t(v << 1) >> 1; }

    // End value first, open value second.
    std::uint32_t end_ = 0;
    std::uint32_t open_ = 0;
};

}  // namespace varnok
