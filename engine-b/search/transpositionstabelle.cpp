/*
 * Keeps search results in a lock-free hash table of 16-byte entries, each an atomic key and an
 * atomic packed data word. eimer(schluessel) gives the first of four consecutive entries, and the
 * table holds n_ + 4 entries. speichere reuses the entry with the same key, else one of an older
 * age, else the one ranking lowest by depth, bound and non-PV field; probe renews a hit's age.
 * Mate scores are stored relative to the node and turned back by ply on reading.
 */
#include "transpositionstabelle.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace halveric {

namespace {

// Data word: bits 0-3 age, 4-10 127 - non-PV distance, 11 mate threat,
// 13-14 bound, 15-27 depth, 28-43 move, 44-63 score + 500000.
constexpr std::uint64_t AlterMaske = 15;
// What makes an entry worth keeping: depth first, then bound, then the non-PV field.
constexpr std::uint64_t WertMaske = 0x0FFFF7F0;

constexpr std::uint64_t packe(int wert, int tiefe, int nichtPv, Schranke schranke, bool mattDrohung, Zug_t zug,
                              std::uint64_t alter) {
    // Stored as 127 minus the distance, so under WertMaske a smaller distance ranks higher:
    // distance 3 becomes 124.
    const std::uint64_t pv = std::uint64_t(127 - std::clamp(nichtPv, 0, 127));
    // Depth is clamped to the 13 bits of its field.
    const std::uint64_t t = std::uint64_t(std::clamp(tiefe, 0, 8191));
    return alter | pv << 4 | std::uint64_t(mattDrohung) << 11 | std::uint64_t(schranke) << 13 | t << 15 |
           std::uint64_t(zug) << 28 | std::uint64_t(wert + Matt) << 44;
}

}  // namespace

#ifdef _WIN32
// The Windows C library has no aligned_alloc; its own pair takes the place.
namespace {
void* ausgerichteterSpeicher(std::size_t ausrichtung, std::size_t bytes) { return _aligned_malloc(bytes, ausrichtung); }
}  // namespace
void Transpositionstabelle_t::Freigabe::operator()(Eintrag* e) const { _aligned_free(e); }
#else
namespace {
void* ausgerichteterSpeicher(std::size_t ausrichtung, std::size_t bytes) { return std::aligned_alloc(ausrichtung, bytes); }
}  // namespace
void Transpositionstabelle_t::Freigabe::operator()(Eintrag* e) const { std::free(e); }
#endif

void Transpositionstabelle_t::groesse(std::size_t bytes) {
    // The same size asked for with a table present keeps its contents.
    if (bytes == verlangt_ && eintraege_) return;
    eintraege_.reset();
    n_ = 0;
    verlangt_ = bytes;
    // At least 1600 bytes, rounded down to whole 16-byte entries; 1600 bytes give n_ = 96.
    std::size_t b = std::max<std::size_t>(bytes, 1600) & ~std::size_t(15);
    for (;;) {
        // Cache-line aligned, so a bucket of four spans at most two lines.
        const std::size_t ausgerichtet = (b + 63) & ~std::size_t(63);
        if (void* p = ausgerichteterSpeicher(64, ausgerichtet)) {
            n_ = b / 16 - 4;
            Eintrag* e = static_cast<Eintrag*>(p);
            // Every entry starts with key and data 0.
            for (std::size_t i = 0; i < n_ + 4; ++i) new (e + i) Eintrag{};
            eintraege_.reset(e);
            alter_ = 1;
            return;
        }
        // Each failure shrinks the request by a sixteenth; when that would reach 16000 bytes or
        // less it gives up, leaving n_ at 0, so probe and speichere do nothing.
        if (b - b / 16 <= 16000) return;
        b = (b - b / 16) & ~std::size_t(15);
    }
}

void Transpositionstabelle_t::leeren() {
    alter_ = 1;
    if (!eintraege_) return;
    for (std::size_t i = 0; i < n_ + 4; ++i) {
        eintraege_[i].schluessel.store(0, std::memory_order_relaxed);
        eintraege_[i].daten.store(0, std::memory_order_relaxed);
    }
}

bool Transpositionstabelle_t::probe(std::uint64_t schluessel, int ply, TabellenTreffer_t& treffer) {
    if (!n_) return false;
    Eintrag* e = eimer(schluessel);
    for (int i = 0; i < 4; ++i, ++e) {
        if (e->schluessel.load(std::memory_order_relaxed) != schluessel) continue;
        std::uint64_t d = e->daten.load(std::memory_order_relaxed);
        int wert = int(d >> 44) - Matt;
        // Stored relative to the node; seen from the root a mate lies `ply` further.
        if (wert <= -MattGrenze)
            wert += ply;
        else if (wert >= MattGrenze)
            wert -= ply;
        treffer = {wert,
                   int((d >> 15) & 8191),
                   127 - int((d >> 4) & 127),
                   Schranke((d >> 13) & 3),
                   ((d >> 11) & 1) != 0,
                   Zug_t(d >> 28)};
        // A hit from an older age takes the current one, so it is not among the first to be
        // replaced.
        if ((d & AlterMaske) != alter_) e->daten.store((d & ~AlterMaske) | alter_, std::memory_order_relaxed);
        return true;
    }
    return false;
}

void Transpositionstabelle_t::speichere(std::uint64_t schluessel, int ply, int wert, int tiefe, int nichtPv,
                                        Schranke schranke, bool mattDrohung, Zug_t zug) {
    if (!n_) return;
    // The inverse of probe's shift: a score of MattGrenze + 10 at ply 3 is stored as MattGrenze +
    // 13 and read back at ply 3 as MattGrenze + 10.
    if (wert < -MattGrenze + 1)
        wert -= ply;
    else if (wert > MattGrenze - 1)
        wert += ply;
    // Keeps wert + Matt in packe from going negative.
    wert = std::clamp(wert, -Matt, Matt);
    Eintrag* e = eimer(schluessel);
    Eintrag* ziel = nullptr;
    for (int i = 0; i < 4 && !ziel; ++i)
        if (e[i].schluessel.load(std::memory_order_relaxed) == schluessel) ziel = e + i;
    for (int i = 0; i < 4 && !ziel; ++i)
        if ((e[i].daten.load(std::memory_order_relaxed) & AlterMaske) != alter_) ziel = e + i;
    if (!ziel) {
        ziel = e;
        // All four entries are current: the one with the lowest depth, then bound, then non-PV
        // field is replaced; with <=, a later entry wins a tie.
        std::uint64_t kleinster = e[0].daten.load(std::memory_order_relaxed) & WertMaske;
        for (int i = 1; i < 4; ++i) {
            const std::uint64_t w = e[i].daten.load(std::memory_order_relaxed) & WertMaske;
            if (w <= kleinster) {
                kleinster = w;
                ziel = e + i;
            }
        }
    }
    ziel->schluessel.store(schluessel, std::memory_order_relaxed);
    ziel->daten.store(packe(wert, tiefe, nichtPv, schranke, mattDrohung, zug, alter_), std::memory_order_relaxed);
}

int Transpositionstabelle_t::fuellstand() const {
    if (!n_) return 0;
    // Tables of up to 2200 entries are counted whole; larger ones by a sample of 2000 entries from
    // index 4.
    const std::size_t anfang = n_ <= 2200 ? 0 : 4;
    const std::size_t anzahl = n_ <= 2200 ? n_ : 2000;
    std::size_t gefuellt = 0;
    for (std::size_t i = anfang; i < anfang + anzahl; ++i) {
        const std::uint64_t d = eintraege_[i].daten.load(std::memory_order_relaxed);
        // An entry never written is empty whatever the age.
        gefuellt += d != 0 && (d & AlterMaske) == alter_;
    }
    // Per mille: 500 current entries in a 2000-entry sample give 250.
    return int(gefuellt * 1000 / anzahl);
}

}  // namespace halveric
