// Fixed-width little-endian fields of the binary knowledge files, whatever
// the host: appended to a buffer, and read back with a bound on every read.
#pragma once

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

namespace halveric {

template <class T>
void haengeAn(std::string& puffer, T wert) {
    unsigned char b[sizeof(T)];
    std::memcpy(b, &wert, sizeof(T));
    if constexpr (std::endian::native == std::endian::big) std::reverse(b, b + sizeof(T));
    puffer.append(reinterpret_cast<const char*>(b), sizeof(T));
}

class Binaerleser_t {
public:
    explicit Binaerleser_t(const std::string& daten) : daten_(daten) {}

    // False (and `wert` untouched) when fewer bytes are left.
    template <class T>
    bool lies(T& wert) {
        if (rest() < sizeof(T)) return false;
        unsigned char b[sizeof(T)];
        std::memcpy(b, daten_.data() + pos_, sizeof(T));
        if constexpr (std::endian::native == std::endian::big) std::reverse(b, b + sizeof(T));
        std::memcpy(&wert, b, sizeof(T));
        pos_ += sizeof(T);
        return true;
    }
    std::size_t rest() const { return daten_.size() - pos_; }

private:
    const std::string& daten_;
    std::size_t pos_ = 0;
};

}  // namespace halveric
