// An end value and an open value in one record, each a 31-bit two's-complement
// field: sums and products wrap modulo 2^31 per field, so adding and removing
// the same terms always returns the field to its old value.
#pragma once

#include <cstdint>

namespace varnok {

// Each field is kept as a 32-bit word that wraps modulo 2^32. Sums and
// products modulo 2^32 agree with those modulo 2^31 in the low 31 bits, so
// the fields are cut to 31 bits only where they are read or compared, and
// a term costs a plain add or multiply.
class TaperedScore {
public:
    constexpr TaperedScore() = default;
    constexpr TaperedScore(int open, int end) : end_(std::uint32_t(end)), open_(std::uint32_t(open)) {}

    constexpr int open() const { return read(open_); }
    constexpr int end() const { return read(end_); }

    constexpr TaperedScore& operator+=(TaperedScore o) {
        end_ += o.end_;
        open_ += o.open_;
        return *this;
    }
    constexpr TaperedScore& operator-=(TaperedScore o) {
        end_ -= o.end_;
        open_ -= o.open_;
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

    friend constexpr bool operator==(TaperedScore a, TaperedScore b) {
        return ((a.end_ ^ b.end_) & FieldMask) == 0 && ((a.open_ ^ b.open_) & FieldMask) == 0;
    }

private:
    static constexpr std::uint32_t FieldMask = 0x7FFFFFFFu;

    static constexpr TaperedScore fromFields(std::uint32_t end, std::uint32_t open) {
        TaperedScore t;
        t.end_ = end;
        t.open_ = open;
        return t;
    }
    // Bit 30 is the sign; bit 31 is not part of the field.
    static constexpr int read(std::uint32_t v) { return std::int32_t(v << 1) >> 1; }

    // End value first, open value second.
    std::uint32_t end_ = 0;
    std::uint32_t open_ = 0;
};

}  // namespace varnok
