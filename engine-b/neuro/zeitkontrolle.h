// The limits of one search: target, maximum and hard time, node limits and a
// depth limit, set from the "go" parameters when a search starts.
#pragma once

#include <cstdint>

namespace halveric {

// Milliseconds on a monotonic clock.
std::int64_t jetztMs();

// The parameters of a "go" command as the time allocation takes them.
struct GoParameter_t {
    std::int64_t restzeit = 0;
    std::int64_t inkrement = 0;
    std::int32_t zuegeBisKontrolle = 0;
    std::int64_t knoten = 0;
    std::int64_t zugzeit = 0;
    bool unendlich = false;
    bool knotenUhr = false;
    std::int32_t matt = 0;
    std::int32_t tiefe = 0;
};

struct Zeitkontrolle_t {
    static constexpr std::int64_t UnbegrenzteZeit = 0x007F0000FFFF0000LL;
    static constexpr std::int64_t UnbegrenzteKnoten = 0x7FFF0000FFFF0000LL;
    static constexpr std::int32_t KeineTiefengrenze = 1000;

    std::int64_t start = 0;
    std::int64_t zielzeit = UnbegrenzteZeit;       // A
    std::int64_t hoechstzeit = UnbegrenzteZeit;    // B
    std::int64_t hartzeit = UnbegrenzteZeit;       // H
    std::int64_t knotengrenze = UnbegrenzteKnoten;  // D
    std::int64_t hartknoten = UnbegrenzteKnoten;    // E
    std::int32_t tiefengrenze = KeineTiefengrenze;  // last iteration index allowed
    bool knotenUhr = false;

    // Sets every limit from the parameters and starts the clock.
    void zuteilen(const GoParameter_t& p);
};

}  // namespace halveric
