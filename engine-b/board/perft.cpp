/*
 * Counts the leaves of the legal move tree down to a given depth, with an optional direct-mapped
 * table of subtree counts keyed by position key and depth. perft recurses through macheZug and
 * nimmZurueck on one shared position. perftDivide runs perft once per legal root move, each time
 * with its own table, and reports every count together with its time. Both poll the abort flag
 * between moves.
 */
#include "perft.h"

#include <chrono>
#include <new>

#include "zugausfuehrung.h"
#include "zuggenerator.h"

namespace halveric {

PerftTabelle::PerftTabelle(std::size_t bytes) {
    std::size_t n = bytes / sizeof(Eintrag);
    if (n == 0) return;
    // Rounds down to a power of two. Example: 1000 bytes hold 41 entries, and the highest set bit
    // of 41 is bit 5, so the table gets 32 entries.
    n = std::size_t(1) << (63 - std::countl_zero(std::uint64_t(n)));
    eintraege_.reset(new (std::nothrow) Eintrag[n]());
    // Without the memory the count still works, only slower.
    anzahl_ = eintraege_ ? n : 0;
}

bool PerftTabelle::suche(std::uint64_t schluessel, int tiefe, std::uint64_t& knoten) const {
    // Callers must check vorhanden first, because with no entries the modulo would divide by zero.
    const Eintrag& e = eintraege_[std::uint32_t(schluessel) % anzahl_];
    if (e.schluessel != schluessel || e.tiefe != tiefe) return false;
    knoten = e.knoten;
    return true;
}

void PerftTabelle::speichere(std::uint64_t schluessel, int tiefe, std::uint64_t knoten) {
    Eintrag& e = eintraege_[std::uint32_t(schluessel) % anzahl_];
    // Keeps the old entry when it is at least as deep and its count is more than twice the new
    // one. Example: an old depth-4 entry of 1000 survives a new depth-3 count of 400, but not one
    // of 600.
    if (e.tiefe >= tiefe && e.knoten > 2 * knoten) return;
    e = {schluessel, knoten, tiefe};
}

std::uint64_t perft(PerftTabelle* tabelle, Stellung_t& st, const Stellungsinfo_t& info, int tiefe,
                    const std::atomic<bool>* abbruch) {
    if (tiefe <= 0) return 0;
    // An empty table is treated as no table, so suche and speichere never run with zero entries.
    if (tabelle && !tabelle->vorhanden()) tabelle = nullptr;
    std::uint64_t knoten = 0;
    if (tabelle && tabelle->suche(info.schluessel, tiefe, knoten)) return knoten;

    ZugEintrag_t liste[MaxZuege];
    ZugEintrag_t* ende = erzeugeAlle(info, st, liste);
    if (tiefe == 1) {
        // Equivalent to counting the moves make accepts, without making them.
        for (ZugEintrag_t* p = liste; p != ende; ++p) knoten += istLegalErzeugt(info, st, zugAusEintrag(*p));
    } else {
        Stellungsinfo_t danach;
        Zugruecknahme_t r;
        for (ZugEintrag_t* p = liste; p != ende; ++p) {
            if (abbruch && abbruch->load(std::memory_order_relaxed)) return knoten;  // partial: never stored
            // macheZug refuses moves that leave the own king attacked, and those add nothing.
            // nimmZurueck runs only after a successful make.
            if (!macheZug(st, info, danach, zugAusEintrag(*p), r)) continue;
            knoten += perft(tabelle, st, danach, tiefe - 1, abbruch);
            nimmZurueck(r);
        }
    }
    if (tabelle) tabelle->speichere(info.schluessel, tiefe, knoten);
    return knoten;
}

std::uint64_t perftDivide(Stellung_t& st, const Stellungsinfo_t& info, int tiefe, std::size_t tabellenBytes,
                          const std::function<void(Zug_t, std::uint64_t, double ms)>& melde,
                          const std::atomic<bool>* abbruch) {
    if (tiefe <= 0) return 0;
    ZugEintrag_t liste[MaxZuege];
    ZugEintrag_t* ende = erzeugeAlle(info, st, liste);
    std::uint64_t summe = 0;
    for (ZugEintrag_t* p = liste; p != ende; ++p) {
        const auto start = std::chrono::steady_clock::now();
        Stellungsinfo_t danach;
        Zugruecknahme_t r;
        const Zug_t z = zugAusEintrag(*p);
        if (!macheZug(st, info, danach, z, r)) continue;
        std::uint64_t knoten = 1;
        if (tiefe > 1) {
            PerftTabelle tabelle(tabellenBytes);
            knoten = perft(&tabelle, st, danach, tiefe - 1, abbruch);
        }
        nimmZurueck(r);
        // A root move whose count was cut short is neither added to the sum nor reported.
        if (abbruch && abbruch->load(std::memory_order_relaxed)) break;
        summe += knoten;
        melde(z, knoten, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return summe;
}

}  // namespace halveric
