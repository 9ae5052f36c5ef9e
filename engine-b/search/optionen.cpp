/*
 * Holds the engine's option tables and parses UCI "setoption" lines into per-option slots. The
 * constructor counts a table up to its null-named end and seeds each slot from the default text.
 * setoption picks the option with the longest matching name, reads a value according to its type,
 * and stores it through setze, which writes number and text together under the lock.
 * schreibeOptionsliste prints the listed options for the "uci" answer.
 */
#include "optionen.h"

#include <algorithm>
#include <cstring>

#include "ausgabe.h"
#include "befehlstext.h"

namespace halveric {

// The row order must match OptionIndex, because the searcher reads values by those positions; the
// final row with a null name ends the table.
const Option_t Optionstabelle[] = {
    {OptSpin, 1, "Hash", "3", 1, 1000, nullptr},
    {OptCheck, 1, "Ponder", "true", 0, 0, nullptr},
    {OptCheck, 1, "OwnBook", "true", 0, 0, nullptr},
    {OptButton, 1, "Clear Hash", "", 0, 0, nullptr},
    {OptSpin, 1, "MultiPV", "1", 1, 10, nullptr},
    {OptSpin, 1, "MultiPV_Score", "0", 0, 1000, nullptr},
    {OptCheck, 1, "UCI_Chess960", "false", 0, 0, nullptr},
    {OptString, 1, "BookFile", "Halveric.opn", 0, 0, nullptr},
    {OptString, 1, "UCI_Opponent", "none none human none", 0, 0, nullptr},
    {OptSpin, 1, "BitbaseCache", "0", 0, 100, nullptr},
    {OptString, 1, "BitbasePath", ".", 0, 0, nullptr},
    {OptSpin, 1, "NumberOfProcessors", "1", 1, 24, nullptr},
    {OptString, 1, "TimeLogfile", "nul:", 0, 0, nullptr},
    {OptCheck, 0, "NoOutput", "false", 0, 0, nullptr},
    {OptSpin, 0, "Resign", "700", 400, 2000, nullptr},
    {0, 0, nullptr, nullptr, 0, 0, nullptr},
};

const Option_t LeereOptionstabelle[] = {
    {0, 0, nullptr, nullptr, 0, 0, nullptr},
};

namespace {

std::int32_t zahlOderNull(const char* text) {
    std::int32_t wert = 0;
    leseZahl32(text, wert);
    return wert;
}

// A check default is 1 only for exactly "true"; string options start at 0 here, though setoption
// later stores the number their text begins with.
std::int32_t anfangswert(const Option_t& o) {
    switch (o.art) {
        case OptCheck: return std::strcmp(o.vorgabe, "true") == 0 ? 1 : 0;
        case OptSpin: return zahlOderNull(o.vorgabe);
        default: return 0;
    }
}

bool beginntMit(const char* text, const char* anfang) { return std::strncmp(text, anfang, std::strlen(anfang)) == 0; }

}  // namespace

Optionen_t::Optionen_t(const Option_t* tabelle) : tabelle_(tabelle) {
    std::size_t n = 0;
    while (tabelle[n].name) ++n;
    // Slot holds an atomic, so the vector is built at its final size rather than grown.
    slots_ = std::vector<Slot>(n);
    for (std::size_t i = 0; i < n; ++i) {
        slots_[i].wert.store(anfangswert(tabelle[i]), std::memory_order_relaxed);
        slots_[i].text = tabelle[i].vorgabe;
    }
}

std::string Optionen_t::text(int i) const {
    std::lock_guard<std::mutex> sperre(textSperre_);
    return slots_[std::size_t(i)].text;
}

void Optionen_t::setze(int i, std::int32_t wert, const std::string& text) {
    std::lock_guard<std::mutex> sperre(textSperre_);
    slots_[std::size_t(i)].wert.store(wert, std::memory_order_relaxed);
    slots_[std::size_t(i)].text = text;
}

int Optionen_t::setoption(const char* zeile) {
    if (!beginntMit(zeile, "setoption ")) return -1;
    const char* p = ueberspringeLeerzeichen(zeile + 10);
    if (!beginntMit(p, "name ")) return -1;
    p = ueberspringeLeerzeichen(p + 5);

    // The longest matching name wins, so "MultiPV_Score" is not taken for "MultiPV".
    int gefunden = -1;
    std::size_t laenge = 0;
    for (int i = 0; i < anzahl(); ++i) {
        std::size_t l = std::strlen(tabelle_[i].name);
        if (l > laenge && std::strncmp(p, tabelle_[i].name, l) == 0) {
            gefunden = i;
            laenge = l;
        }
    }
    if (gefunden < 0) return -1;
    const Option_t& o = tabelle_[gefunden];
    // A button carries no value: naming it records a press.
    if (o.art == OptButton) {
        setze(gefunden, 1, "true");
        return gefunden;
    }
    p = ueberspringeLeerzeichen(p + laenge);
    // The line end counts as the space after "value", so that a string can be emptied.
    if (!beginntMit(p, "value") || (p[5] && !istLeerzeichen(p[5]))) return gefunden;
    p = ueberspringeLeerzeichen(p + 5);

    switch (o.art) {
        case OptCheck:
            if (beginntMit(p, "true"))
                setze(gefunden, 1, "true");
            else if (beginntMit(p, "false"))
                setze(gefunden, 0, "false");
            break;
        case OptSpin: {
            std::int32_t wert;
            if (!leseZahl32(p, wert)) break;
            // Out-of-range numbers are clamped, so Hash 5000 becomes 1000, and the text is rebuilt
            // from the clamped number.
            wert = std::clamp(wert, o.min, o.max);
            setze(gefunden, wert, std::to_string(wert));
            break;
        }
        case OptString: {
            // Strings are cut to TextLaenge bytes before trailing spaces are trimmed.
            std::string text(p, std::min(std::strlen(p), TextLaenge));
            schneideLeerzeichenAmEnde(text);
            setze(gefunden, zahlOderNull(text.c_str()), text);
            break;
        }
        default:
            break;
    }
    // A line that names an option but has no usable value still returns its index and leaves the
    // slot unchanged.
    return gefunden;
}

void schreibeOptionsliste(const Option_t* tabelle, Ausgabe_t& ausgabe) {
    for (int i = 0; tabelle[i].name; ++i) {
        const Option_t& o = tabelle[i];
        if (!o.gelistet) continue;
        std::string zeile = std::string("option name ") + o.name;
        switch (o.art) {
            case OptCheck: zeile += std::string(" type check default ") + o.vorgabe; break;
            case OptSpin:
                zeile += std::string(" type spin default ") + o.vorgabe + " min " + std::to_string(o.min) + " max " +
                         std::to_string(o.max);
                break;
            case OptButton: zeile += " type button"; break;
            // Every type other than check, spin and button is announced as a string.
            default: zeile += std::string(" type string default ") + o.vorgabe; break;
        }
        ausgabe.zeile(zeile);
    }
}

}  // namespace halveric
