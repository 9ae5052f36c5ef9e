// The limits of one search: target, maximum and hard time, node limits and a
// depth limit, set from the "go" parameters when a search starts, and the
// checks the search makes against them.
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
    // The move that led to the root position captured (an input of the time network).
    bool wurzelNachSchlag = false;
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
    bool knotenUhr = false;                         // elapsed "time" is the node count
    bool wurzelNachSchlag = false;                  // copied from the "go" parameters

    // Sets every limit from the parameters and starts the clock.
    void zuteilen(const GoParameter_t& p);

    // Milliseconds since the start, or `knoten` in node-clock mode.
    std::int64_t verstrichen(std::int64_t knoten) const;

    // The hard stop, tested at every node once a best root move exists:
    // knoten >= E or elapsed >= H.
    bool hartesEnde(std::int64_t knoten) const;
    // The soft stop, tested after each root move (not while pondering) and at
    // "ponderhit": elapsed >= B.
    bool weichesEnde(std::int64_t knoten) const;
    // Before each iteration after the first: whether to start it, with the
    // factor x = 100 * f (Zeitentscheidung_t::faktor()).
    bool weiterSuchen(std::int64_t knoten, double x) const;
};

}  // namespace halveric
