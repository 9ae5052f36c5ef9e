// Move-path counting (perft), with an optional table of counted subtrees.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "stellung.h"

namespace halveric {

class PerftTabelle {
public:
    // The largest power of two of 24-byte entries that fits into `bytes`; 0 gives no table.
    explicit PerftTabelle(std::size_t bytes);
    bool vorhanden() const { return anzahl_ != 0; }
    bool suche(std::uint64_t schluessel, int tiefe, std::uint64_t& knoten) const;
    void speichere(std::uint64_t schluessel, int tiefe, std::uint64_t knoten);

private:
    struct Eintrag {
        std::uint64_t schluessel;
        std::uint64_t knoten;
        std::int32_t tiefe;
    };
    static_assert(sizeof(Eintrag) == 24);
    std::unique_ptr<Eintrag[]> eintraege_;
    std::size_t anzahl_ = 0;
};

// Leaf count of depth `tiefe` (0 for tiefe <= 0). `tabelle` may be null. Once
// `abbruch` (if given) is set the count ends early; its result is then partial.
std::uint64_t perft(PerftTabelle* tabelle, Stellung_t& st, const Stellungsinfo_t& info, int tiefe,
                    const std::atomic<bool>* abbruch = nullptr);

// Counts each legal root move one ply shallower, each with a fresh table of
// `tabellenBytes`, and reports it; returns the total. `abbruch` as for perft:
// no root move is reported after it was set.
std::uint64_t perftDivide(Stellung_t& st, const Stellungsinfo_t& info, int tiefe, std::size_t tabellenBytes,
                          const std::function<void(Zug_t, std::uint64_t, double ms)>& melde,
                          const std::atomic<bool>* abbruch = nullptr);

}  // namespace halveric
