/*
 * Loads, saves and checks the book tree. lade parses the binary file into a temporary map and
 * takes it over only when every node has parsed, so a damaged file leaves the tree as it was;
 * speichere writes the same layout back. pruefeNachLaden clears walk flags found in the file and
 * makes sure the initial position has a node. pruefe then walks depth first from the initial
 * position through nachZug. During that walk, AufPfad stops a cycle and Besucht limits each node
 * to one check; in repair mode, bad moves are deleted or their targets corrected.
 */
#include "buchbaum.h"

#include <cstdio>

#include "board/angriffe.h"
#include "board/spielende.h"
#include "board/zugtext.h"
#include "binaerfeld.h"
#include "dateiablage.h"

namespace halveric {

namespace {

// More moves than any position has: a count beyond it is a damaged file.
constexpr std::uint32_t HoechsteZugzahl = 256;
// Bytes per stored move: an 8-byte target key, an 8-byte weight, a 4-byte move and a 4-byte zero
// word, matching what lade reads and speichere writes.
constexpr std::size_t Zuglaenge = 24;

void melde(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

}  // namespace

Stellung_t Buchbaum_t::anfang() {
    Stellung_t st;
    setzeGrundstellungMitHistorie(st);
    return st;
}

std::uint64_t Buchbaum_t::anfangsSchluessel() { return berechneSchluessel(anfang()); }

// Moves of zugArt 0 are refused before the legality test. The result is mirrored so that the child
// is again White to move, and its history is reset to its own key alone, so keys do not depend on
// the path taken.
bool Buchbaum_t::nachZug(const Stellung_t& st, Zug_t z, Stellung_t& kind) {
    Stellung_t danach = st;
    Stellungsinfo_t info;
    berechneInfo(danach, info);
    if (zugArt(z) == 0 || !istLegal(info, danach, z) || !macheSpielzug(danach, info, z)) return false;
    kind = spiegeln(danach);
    kind.historieAnzahl = 1;
    kind.historie[0] = berechneSchluessel(kind);
    return true;
}

Buchbaum_t::Buchbaum_t() {
    Buchknoten_t start;
    // The initial position has 20 legal moves.
    start.legaleZuege = 20;
    knoten[anfangsSchluessel()] = start;
}

Buchbaum_t::Laden Buchbaum_t::lade(const std::string& datei, std::string& fehler) {
    std::string d, grund;
    const Lesung lesung = liesDatei(datei, d, &grund);
    if (lesung == Lesung::Fehlt) return Laden::Fehlt;
    if (lesung == Lesung::Unlesbar) {
        fehler = "cannot read " + datei + " (" + grund + "); it is neither used nor overwritten";
        return Laden::Beschaedigt;
    }
    const auto kaputt = [&](const std::string& was) {
        fehler = datei + " is damaged (" + was + "); it is neither used nor overwritten";
        return Laden::Beschaedigt;
    };
    Binaerleser_t l(d);
    std::uint32_t z, n;
    // The header holds the cycle counter z and the node count n.
    if (!l.lies(z) || !l.lies(n)) return kaputt("the header is cut short");
    std::map<std::uint64_t, Buchknoten_t> gelesen;
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::string welcher = "node " + std::to_string(i) + " of " + std::to_string(n);
        std::uint64_t k;
        std::uint32_t flags, m;
        Buchknoten_t neu;
        if (!l.lies(k) || !l.lies(neu.wert) || !l.lies(neu.legaleZuege) || !l.lies(flags) || !l.lies(m))
            return kaputt(welcher + " is cut short");
        // The flags must fit the node's byte field, and no position can have more than
        // HoechsteZugzahl moves.
        if (flags > 0xFF || m > HoechsteZugzahl) return kaputt(welcher + " holds impossible counts");
        // Checking the remaining length here lets the per-move reads below go untested.
        if (l.rest() / Zuglaenge < m) return kaputt("the moves of " + welcher + " are cut short");
        neu.flags = std::uint8_t(flags);
        neu.zuege.resize(m);
        for (Buchzug_t& bz : neu.zuege) {
            std::uint32_t null;
            l.lies(bz.kind);
            l.lies(bz.gewicht);
            l.lies(bz.zug);
            l.lies(null);
        }
        // A key seen twice makes the whole file rejected.
        if (!gelesen.emplace(k, std::move(neu)).second) return kaputt("a position is stored twice");
    }
    if (l.rest() != 0) return kaputt("bytes follow the last node");
    // Only here, after every check has passed, is the tree replaced.
    knoten = std::move(gelesen);
    zaehler = z;
    return Laden::Gelesen;
}

bool Buchbaum_t::speichere(const std::string& datei) const {
    std::string p;
    haengeAn(p, zaehler);
    // The order of fields must stay the same as the order lade reads them in.
    haengeAn(p, std::uint32_t(knoten.size()));
    for (const auto& [k, n] : knoten) {
        haengeAn(p, k);
        haengeAn(p, n.wert);
        haengeAn(p, n.legaleZuege);
        haengeAn(p, std::uint32_t(n.flags));
        haengeAn(p, std::uint32_t(n.zuege.size()));
        for (const Buchzug_t& z : n.zuege) {
            haengeAn(p, z.kind);
            haengeAn(p, z.gewicht);
            haengeAn(p, z.zug);
            haengeAn(p, std::uint32_t(0));
        }
    }
    return ersetzeDatei(datei, p);
}

void Buchbaum_t::loescheFlags(std::uint8_t f) {
    for (auto& [k, n] : knoten) n.flags = std::uint8_t(n.flags & ~f);
}

bool Buchbaum_t::pruefeNachLaden() {
    bool gemeldet = false;
    for (auto& [k, n] : knoten) {
        if (n.flags & Besucht) {
            melde("Bearbeitete Position gefunden");
            gemeldet = true;
        }
        if (n.flags & AufPfad) {
            melde("Gesperrte Position gefunden");
            // A node left marked as on a path would make the check walk treat it as a cycle and
            // skip it, so the mark is removed at once.
            n.flags = std::uint8_t(n.flags & ~AufPfad);
            melde("korrigiert");
            gemeldet = true;
        }
    }
    if (gemeldet) loescheFlags(Besucht);
    // The walks all start at the initial position; a tree without it is given one.
    if (!knoten.count(anfangsSchluessel())) {
        melde("Stellung nicht gefunden " + schreibeFen(anfang()));
        Buchknoten_t start;
        start.legaleZuege = 20;
        knoten[anfangsSchluessel()] = start;
        melde("korrigiert");
    }
    // The check runs in repair mode, so illegal, duplicate and wrongly targeted moves are
    // corrected before the tree is used.
    return pruefe(true);
}

bool Buchbaum_t::pruefe(bool reparieren) {
    std::map<std::uint64_t, std::string> fens;
    // fens maps each key to the first FEN seen with it, so two different positions sharing a key
    // are caught.
    const bool gut = pruefeStellung(anfang(), reparieren, fens);
    // Besucht is cleared afterwards so the next walk starts fresh; each node clears its own
    // AufPfad on return.
    loescheFlags(Besucht);
    return gut;
}

bool Buchbaum_t::pruefeStellung(const Stellung_t& st, bool reparieren, std::map<std::uint64_t, std::string>& fens) {
    const std::uint64_t k = berechneSchluessel(st);
    const std::string fen = schreibeFen(st);
    const auto it = knoten.find(k);
    if (it == knoten.end()) {
        melde("Stellung nicht gefunden " + fen);
        return false;
    }
    const auto [bekannt, neu] = fens.emplace(k, fen);
    if (!neu && bekannt->second != fen) {
        melde("Verschiedene FENs zu gleichem Hash:\n\t" + fen + "\n\t" + bekannt->second);
        return false;
    }
    Buchknoten_t& n = it->second;
    // A node on the current path (a cycle), one already checked, or a leaf is accepted without
    // further checks.
    if ((n.flags & (AufPfad | Besucht)) || n.blatt()) return true;

    bool gut = true;
    Stellung_t kopie = st;
    Stellungsinfo_t info;
    berechneInfo(kopie, info);
    const int legale = anzahlLegalerZuege(info, kopie);
    const int gespeichert = int(n.zuege.size());
    // More stored moves than legal ones can only come from illegal or repeated entries.
    if (gespeichert > legale) {
        melde(std::to_string(gespeichert - legale) + " illegale oder doppelte Züge vorhanden in " + fen);
        gut = false;
    }
    // A node flagged Vollstaendig must store exactly as many moves as are legal.
    if ((n.flags & Vollstaendig) && legale != gespeichert) {
        melde(std::to_string(legale - gespeichert) + " fehlende Züge in vollständiger Stellung " + fen);
        gut = false;
    }
    n.flags |= AufPfad;
    // The size is read again on each pass because repair mode may erase entries.
    for (std::size_t i = 0; i < knoten.at(k).zuege.size();) {
        Buchknoten_t& knot = knoten.at(k);  // the recursion may add to the map, never move this node
        const Buchzug_t z = knot.zuege[i];
        bool entfernen = false;
        Stellung_t kind;
        if (z.zug < 4096) {
            melde("Nullzug in " + fen);
            entfernen = true;
        } else if (!nachZug(st, Zug_t(z.zug), kind)) {
            melde("Illegaler Zug in " + fen);
            entfernen = true;
        } else {
            for (std::size_t j = 0; j < i; ++j) {
                const Buchzug_t& frueher = knot.zuege[j];
                // An earlier entry with the same move or the same target makes this later entry
                // the duplicate, and the later one is the one removed.
                if (frueher.zug != z.zug && frueher.kind != z.kind) continue;
                melde("In Stellung " + fen + "\n\t Zug[" + std::to_string(j) + "] = " +
                      zugText(st, Zug_t(frueher.zug)) + "; Ziel = " + std::to_string(frueher.kind) + "\n\t Zug[" +
                      std::to_string(i) + "] = " + zugText(st, Zug_t(z.zug)) + "; Ziel = " + std::to_string(z.kind));
                entfernen = true;
                break;
            }
        }
        if (entfernen) {
            gut = false;
            if (reparieren) {
                // i is not advanced after the erase, because the next entry has slid into place i.
                knot.zuege.erase(knot.zuege.begin() + std::ptrdiff_t(i));
                melde("korrigiert");
                continue;
            }
            ++i;
            continue;
        }
        // A stored target that is not the position the move leads to would
        // send every later walk astray.
        const std::uint64_t ziel = berechneSchluessel(kind);
        if (z.kind != ziel) {
            melde("Falsches Ziel in " + fen + ": " + zugText(st, Zug_t(z.zug)));
            gut = false;
            if (reparieren) {
                knot.zuege[i].kind = ziel;
                melde("korrigiert");
            }
        }
        // The recursive call comes first, so it is never skipped by short-circuiting and every
        // child is checked even after an earlier error.
        gut = pruefeStellung(kind, reparieren, fens) && gut;
        ++i;
    }
    Buchknoten_t& fertig = knoten.at(k);
    // AufPfad is swapped for Besucht, so later paths to this node stop at it instead of reporting
    // a cycle.
    fertig.flags = std::uint8_t((fertig.flags & ~AufPfad) | Besucht);
    return gut;
}

}  // namespace halveric
