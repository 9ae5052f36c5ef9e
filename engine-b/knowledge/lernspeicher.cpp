/*
 * Holds and saves the learned sums. lerne adds to the record for a key and move, found by a linear
 * search of the key's list. schreibe lays out a header, the excluded game hashes and every record
 * as 56 bytes. lies parses the same layout into a fresh store and checks every count and value
 * before replacing this one, so the two functions must agree field for field.
 */
#include "lernspeicher.h"

#include <cmath>

#include "binaerfeld.h"
#include "dateiablage.h"

namespace halveric {

namespace {

// A record is stored as its 48 bytes in memory: 44 bytes of fields, then padding.
constexpr std::size_t Fuellbytes = 48 - 3 * 8 - 3 * 4 - 4 - 1;

}  // namespace

void Lernspeicher_t::lerne(std::uint64_t schluessel, Zug_t zug, double dx, double dy, double dz) {
    auto it = saetze.find(schluessel);
    if (it != saetze.end()) {
        for (Lernsatz_t& s : it->second) {
            // An existing record is updated even when the store is locked.
            if (s.zug == zug) {
                s.x += dx;
                s.y += dy;
                s.z += dz;
                return;
            }
        }
    }
    // A locked store makes no new records.
    if (gesperrt) return;
    Lernsatz_t neu;
    neu.x = dx;
    neu.y = dy;
    neu.z = dz;
    neu.zug = zug;
    saetze[schluessel].push_back(neu);
}

const Lernsatz_t* Lernspeicher_t::satz(std::uint64_t schluessel, Zug_t zug) const {
    const auto it = saetze.find(schluessel);
    if (it == saetze.end()) return nullptr;
    for (const Lernsatz_t& s : it->second)
        if (s.zug == zug) return &s;
    return nullptr;
}

std::size_t Lernspeicher_t::anzahlSaetze() const {
    std::size_t n = 0;
    for (const auto& [k, liste] : saetze) n += liste.size();
    return n;
}

bool Lernspeicher_t::schreibe(const std::string& datei) const {
    std::string p;
    haengeAn<std::uint8_t>(p, gesperrt ? 1 : 0);
    haengeAn(p, schwelle);
    haengeAn(p, mindestbreite);
    haengeAn(p, std::uint32_t(ausgeschlossen.size()));
    for (std::uint64_t h : ausgeschlossen) haengeAn(p, h);
    // The count is taken over all lists, matching the records that the loop below writes.
    haengeAn(p, std::uint32_t(anzahlSaetze()));
    for (const auto& [k, liste] : saetze) {
        for (const Lernsatz_t& s : liste) {
            haengeAn(p, k);
            haengeAn(p, s.x);
            haengeAn(p, s.y);
            haengeAn(p, s.z);
            haengeAn(p, s.wert);
            haengeAn(p, s.mittel);
            haengeAn(p, s.streuung);
            haengeAn(p, s.zug);
            haengeAn(p, s.besucht);
            // Pads each record to 48 bytes, so with its 8-byte key each record takes 56 bytes.
            p.append(Fuellbytes, '\0');
        }
    }
    // The file is replaced whole, so a crash leaves either the old store or the new one.
    return ersetzeDatei(datei, p);
}

bool Lernspeicher_t::lies(const std::string& datei, std::string& fehler) {
    std::string daten, grund;
    if (liesDatei(datei, daten, &grund) != Lesung::Gelesen) {
        fehler = "cannot open " + datei + ": " + grund;
        return false;
    }
    Binaerleser_t l(daten);
    Lernspeicher_t neu;
    std::uint8_t sperre;
    std::uint32_t h, n;
    const auto kaputt = [&](const char* was) {
        fehler = datei + " is damaged: " + was;
        return false;
    };
    // Reading the header into neu leaves *this untouched by any failure below.
    if (!l.lies(sperre) || !l.lies(neu.schwelle) || !l.lies(neu.mindestbreite) || !l.lies(h))
        return kaputt("the header is cut short");
    if (sperre > 1 || !std::isfinite(neu.schwelle) || !std::isfinite(neu.mindestbreite))
        return kaputt("the header holds impossible values");
    // Checked before the loop, so its unchecked reads cannot run past the end; dividing the rest
    // by 8, rather than multiplying h by 8, avoids overflow.
    if (l.rest() / 8 < h) return kaputt("fewer excluded games than counted");
    for (std::uint32_t i = 0; i < h; ++i) {
        std::uint64_t hash;
        l.lies(hash);
        neu.ausgeschlossen.insert(hash);
    }
    if (!l.lies(n)) return kaputt("the record count is missing");
    // The exact length ensures every read below succeeds and rejects trailing bytes; multiplying
    // in 64 bits keeps n·56 from overflowing.
    if (l.rest() != std::uint64_t(n) * 56) return kaputt("its length does not match the record count");
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint64_t k;
        Lernsatz_t s;
        std::uint8_t rest[Fuellbytes];
        l.lies(k);
        l.lies(s.x);
        l.lies(s.y);
        l.lies(s.z);
        l.lies(s.wert);
        l.lies(s.mittel);
        l.lies(s.streuung);
        l.lies(s.zug);
        l.lies(s.besucht);
        // The padding is read and dropped, and s.rest keeps its zeros.
        for (std::uint8_t& b : rest) l.lies(b);
        // Only the sums are checked; the derived fields are taken as stored.
        if (!std::isfinite(s.x) || !std::isfinite(s.y) || !std::isfinite(s.z) || s.z < 0 || s.y < 0)
            return kaputt("a record holds impossible sums");
        if (s.zug == 0 || s.zug > 0xFFFF || zugArt(Zug_t(s.zug)) == 0) return kaputt("a record holds no move");
        // Rejects a second record for the same key and move, which lerne never makes.
        if (neu.satz(k, Zug_t(s.zug))) return kaputt("a move is recorded twice");
        neu.saetze[k].push_back(s);
    }
    // Set last, together with the move, so nothing changes unless the whole file was sound.
    neu.gesperrt = sperre != 0;
    *this = std::move(neu);
    return true;
}

}  // namespace halveric
