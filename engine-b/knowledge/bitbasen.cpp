/*
 * Turns a game position into a bitbase descriptor and answers won, drawn or lost from at most two
 * bitbase bits. The first bit is the position's own. Only when that bit is not set is the bit of
 * the colour-swapped form read, and both reads happen under the cache's lock.
 */
#include "bitbasen.h"

namespace halveric {

bool beschreibeStellung(const Stellung_t& st, Bitbasestellung_t& d) {
    if (st.seite[Weiss].anzahl + st.seite[Schwarz].anzahl > MaxBitbaseSteine) return false;
    d = Bitbasestellung_t{};
    int n = 0;
    for (int s = Weiss; s <= Schwarz; ++s) {
        const Seite_t& seite = st.seite[s];
        for (int art = Koenig; art >= Bauer; --art)
            for (int k = 0; k < seite.anzahlArt[art]; ++k)
                d.steine[n++] = {std::uint8_t(art), seite.felder[art][k], std::uint8_t(s)};
    }
    d.gesamt = n;
    d.amZug = st.amZug;
    d.epFeld = st.epFeld;
    ordneNachName(d);
    return true;
}

bool probe_bitbase(const Stellung_t& st, BitbaseCache_t& cache, bool nurCache, int& ergebnis) {
    Bitbasestellung_t d;
    if (!beschreibeStellung(st, d)) return false;
    std::lock_guard<std::mutex> lock(cache.sperre());
    const int weiss = cache.leseBitGesperrt(d.name, bitbase_index(d), nurCache);
    if (weiss < 0) return false;
    if (weiss == 1) {
        ergebnis = 1;
        return true;
    }
    const Bitbasestellung_t v = farbvertauscht(d);
    const int schwarz = cache.leseBitGesperrt(v.name, bitbase_index(v), nurCache);
    if (schwarz < 0) return false;
    // A set bit for the swapped position means Black wins, giving -1; an unset one gives 0, a
    // draw.
    ergebnis = -schwarz;
    return true;
}

}  // namespace halveric
