// The option table and the option values ("setoption").
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace halveric {

class Ausgabe_t;

enum OptionArt : std::int32_t { OptCheck = 0, OptSpin = 1, OptButton = 3, OptString = 4 };

struct Option_t {
    std::int32_t art;
    std::int32_t gelistet;  // announced after "uci"
    const char* name;       // null ends the table
    const char* vorgabe;
    std::int32_t min;
    std::int32_t max;
    const char* auswahl;
};

// Positions in the full table; the searcher reads the values by these.
enum OptionIndex : int {
    OptHash,
    OptPonder,
    OptOwnBook,
    OptClearHash,
    OptMultiPV,
    OptMultiPVScore,
    OptUciChess960,
    OptBookFile,
    OptUciOpponent,
    OptBitbaseCache,
    OptBitbasePath,
    OptNumberOfProcessors,
    OptTimeLogfile,
    OptNoOutput,
    OptResign,
};

extern const Option_t Optionstabelle[];
// No options at all (the random searcher reads none).
extern const Option_t LeereOptionstabelle[];

// The "option name ..." lines for the "uci" answer: the listed options in table order.
void schreibeOptionsliste(const Option_t* tabelle, Ausgabe_t& ausgabe);

// One value slot per option of a table. The numbers may be read while a search
// runs; the texts are copied out under a lock.
class Optionen_t {
public:
    static constexpr std::size_t TextLaenge = 256;

    explicit Optionen_t(const Option_t* tabelle);

    int anzahl() const { return int(slots_.size()); }
    const Option_t& option(int i) const { return tabelle_[i]; }
    std::int32_t wert(int i) const { return slots_[std::size_t(i)].wert.load(std::memory_order_relaxed); }
    std::string text(int i) const;
    void setze(int i, std::int32_t wert, const std::string& text);

    // A whole "setoption" line; lines that match no option or have no readable
    // value are ignored. Returns the option the line named, or -1.
    int setoption(const char* zeile);

private:
    struct Slot {
        std::atomic<std::int32_t> wert{0};
        std::string text;
    };
    const Option_t* tabelle_;
    std::vector<Slot> slots_;
    mutable std::mutex textSperre_;
};

}  // namespace halveric
