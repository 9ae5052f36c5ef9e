/*
 * Carries out the "time" command lines on a time-network trainer that is made on first need.
 * findeWort picks the keyword that appears earliest in the line and points rest just past it.
 * Commands that name a file read the name through dateiname. Failures and results are written to
 * standard error as "info string" lines.
 */
#include "zeitbefehl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "neuro/zeitnetz_trainer.h"
#include "search/befehlstext.h"

namespace halveric {

namespace {

constexpr std::size_t HoechsteNamenLaenge = 1023;
// The epoch count used when "learn" gives no positive number.
constexpr int VorgabeEpochen = 1000;
// Hidden nodes a "time init" may ask for; more would only exhaust memory.
constexpr int HoechsteInnen = 1000;

enum class Wort { Keins, Loeschen, Neu, Hinzufuegen, Lernen, Lesen, Schreiben };

struct Schluesselwort {
    const char* text;
    Wort wort;
};

// The leading space makes each keyword match only as a separate word. The keywords "add", "read"
// and "write" also need a trailing space, because a file name must follow.
constexpr Schluesselwort Schluesselwoerter[] = {
    {" delete", Wort::Loeschen}, {" init", Wort::Neu},    {" add ", Wort::Hinzufuegen},
    {" learn", Wort::Lernen},    {" read ", Wort::Lesen}, {" write ", Wort::Schreiben},
};

// The keyword that stands first in the line, so that a file name such as
// "learned.net" after "write" is not taken for a keyword of its own.
Wort findeWort(const char* zeile, const char*& rest) {
    Wort gefunden = Wort::Keins;
    const char* frueheste = nullptr;
    for (const Schluesselwort& s : Schluesselwoerter) {
        const char* stelle = std::strstr(zeile, s.text);
        // In "time write learned.net", " learn" also matches inside the file name, but " write "
        // stands earlier and wins.
        if (stelle && (!frueheste || stelle < frueheste)) {
            frueheste = stelle;
            gefunden = s.wort;
            rest = stelle + std::strlen(s.text);
        }
    }
    return gefunden;
}

// The file name after the keyword: at most 1023 characters, white space trimmed.
std::string dateiname(const char* rest) {
    // Leading white space is skipped before the length cut and trailing white space is trimmed
    // after it.
    std::string name(ueberspringeLeerzeichen(rest));
    if (name.size() > HoechsteNamenLaenge) name.resize(HoechsteNamenLaenge);
    schneideLeerzeichenAmEnde(name);
    return name;
}

void meldung(const char* text, const std::string& name = {}) {
    // The name is appended directly after the text, so the texts passed in end with ": ".
    std::fprintf(stderr, "info string %s%s\n", text, name.c_str());
}

ZeitnetzTrainer_t& trainerDa(std::unique_ptr<ZeitnetzTrainer_t>& trainer) {
    if (!trainer) trainer = std::make_unique<ZeitnetzTrainer_t>();
    return *trainer;
}

int zahlOder(const char* rest, int vorgabe) {
    std::int32_t zahl;
    // A missing, zero, negative or unreadable number gives the default: "time init 0" asks for
    // Zeitnetz_t::VorgabeInnen hidden nodes.
    return leseZahl32(rest, zahl) && zahl > 0 ? zahl : vorgabe;
}

}  // namespace

void zeitBefehl(std::unique_ptr<ZeitnetzTrainer_t>& trainer, const char* zeile) {
    const char* rest = nullptr;
    switch (findeWort(zeile, rest)) {
        case Wort::Loeschen:
            // Destroys the trainer and everything it holds; a later command makes a fresh one.
            trainer.reset();
            break;
        case Wort::Neu:
            // "time init 5000" is cut to 1000 hidden nodes.
            trainerDa(trainer).neuesNetz(std::min(zahlOder(rest, Zeitnetz_t::VorgabeInnen), HoechsteInnen));
            break;
        case Wort::Hinzufuegen:
            if (!trainerDa(trainer).fuegeHinzu(dateiname(rest))) meldung("file not found: ", dateiname(rest));
            break;
        case Wort::Lernen:
            // No trainer is made just to report that there is nothing to learn.
            if (!trainer || trainer->anzahlBeispiele() == 0) {
                meldung("nothing to learn");
            } else {
                char text[64];
                std::snprintf(text, sizeof text, "Mittlerer Fehler %g", trainer->lerne(zahlOder(rest, VorgabeEpochen)));
                meldung(text);
            }
            break;
        case Wort::Lesen:
            if (!trainerDa(trainer).lies(dateiname(rest))) meldung("error reading file: ", dateiname(rest));
            break;
        case Wort::Schreiben:
            // Without a trainer, "write" does nothing and reports nothing.
            if (trainer && !trainer->schreibe(dateiname(rest))) meldung("error writing file: ", dateiname(rest));
            break;
        // Lines without a known keyword are ignored.
        case Wort::Keins:
            break;
    }
}

}  // namespace halveric
