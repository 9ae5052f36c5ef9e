// The block cache of the bitbases, shared by a searcher's threads: decoded
// 512-byte blocks in hashed chains, evicted least-recently-used among a few
// sampled chains. Every lookup runs under one lock; a miss reads the block
// from its file (opened and closed again) unless the caller asks the cache only.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace halveric {

class BitbaseCache_t {
public:
    BitbaseCache_t() = default;
    virtual ~BitbaseCache_t();
    BitbaseCache_t(const BitbaseCache_t&) = delete;
    BitbaseCache_t& operator=(const BitbaseCache_t&) = delete;

    // Drops every entry and makes room for `bytes` (0 disables the cache).
    // Nothing happens when the size is unchanged. False when the chain heads
    // cannot be allocated (the cache is then disabled).
    bool set_cache_size(std::size_t bytes);
    // The folder of the bitbase files (default ".").
    void setzePfad(const std::string& pfad);
    // Read by the search threads without the lock.
    bool aktiv() const { return groesse_.load(std::memory_order_relaxed) != 0; }

    // The bit `bit` of the bitbase `name`: 1, 0, or -1 when it is not to be
    // had (no file, a damaged file, the cache disabled, or not cached when
    // `nurCache` is set).
    int read_bit(const char* name, std::uint64_t bit, bool nurCache);

    // For a caller that reads several bits under one lock.
    std::mutex& sperre() { return sperre_; }
    int leseBitGesperrt(const char* name, std::uint64_t bit, bool nurCache);

    // Entries held now, and the most there may be.
    std::size_t eintraege() const { return anzahl_; }
    std::size_t eintragsgrenze() const { return grenze_; }

private:
    struct Eintrag {
        std::uint32_t blockStart;  // byte offset of the block in the bit array
        char name[8];
        std::uint32_t stempel;  // use counter at the last use
        Eintrag* naechster;
        std::uint8_t daten[512];
    };

    void leeren();
    std::size_t kette(const char* name, std::uint64_t bit) const;
    // Unlinks and returns the oldest last entry among five non-empty chains.
    Eintrag* verdraengen(std::uint64_t bit);
    bool istDefekt(const char* name) const;

    std::mutex sperre_;
    std::atomic<std::size_t> groesse_{0};
    std::size_t grenze_ = 0;
    std::size_t anzahl_ = 0;
    std::uint32_t zaehler_ = 0;
    std::vector<Eintrag*> ketten_;
    std::string pfad_ = ".";
    // Files found damaged: reported once, never read again.
    std::vector<std::string> defekt_;
};

}  // namespace halveric
