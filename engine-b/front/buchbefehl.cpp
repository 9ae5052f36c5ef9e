/*
 * Carries out "book ..." lines by searching for sub-command words anywhere in the line and running
 * the first one found in a fixed order. The learning store is made on demand by speicherVon and
 * discarded with reset. File names run from just after their keyword to the next known keyword or
 * to the end of the line. Numbers are read with strtod after their keyword and fall back to
 * defaults. Each branch returns a short report that buchBefehl prefixes and sends to the output,
 * and failures also go to standard error.
 */
#include "buchbefehl.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>

#include "auftraege/stellungssuche.h"
#include "knowledge/buchanalyse.h"
#include "knowledge/lernexport.h"
#include "knowledge/lernspeicher.h"
#include "knowledge/partienlernen.h"
#include "knowledge/textbuch.h"
#include "search/ausgabe.h"

namespace halveric {

namespace {

// The text after `schluessel` up to the earliest of `folgende`, or to the end.
std::string dateiNach(const std::string& zeile, std::size_t ab, std::initializer_list<const char*> folgende) {
    // The following keywords are searched from `ab` on. An absent one gives npos, which min
    // ignores. For "book add g.pgn value 500", with `ab` after " add ", the result is "g.pgn".
    std::size_t bis = zeile.size();
    for (const char* f : folgende) bis = std::min(bis, zeile.find(f, ab));
    return zeile.substr(ab, bis - ab);
}

// Finds the first occurrence anywhere in the line. When strtod reads no number, e.g. " threshold
// abc", the default is returned.
double zahlNach(const std::string& zeile, const char* schluessel, double vorgabe) {
    const std::size_t p = zeile.find(schluessel);
    if (p == std::string::npos) return vorgabe;
    const char* text = zeile.c_str() + p + std::string(schluessel).size();
    char* ende = nullptr;
    const double wert = std::strtod(text, &ende);
    return ende == text ? vorgabe : wert;
}

Lernspeicher_t& speicherVon(std::unique_ptr<Lernspeicher_t>& speicher) {
    if (!speicher) speicher = std::make_unique<Lernspeicher_t>();
    return *speicher;
}

// `nach` is set just past the word; the word matches as a plain substring.
bool hatWort(const std::string& zeile, const char* wort, std::size_t& nach) {
    const std::size_t p = zeile.find(wort);
    if (p == std::string::npos) return false;
    nach = p + std::string(wort).size();
    return true;
}

// " delete" followed by a blank or standing at the end.
bool loeschen(const std::string& zeile) {
    // 7 is the length of " delete". The search continues past each hit, so " deleted" does not
    // count but a later " delete" does.
    for (std::size_t p = zeile.find(" delete"); p != std::string::npos; p = zeile.find(" delete", p + 1)) {
        const std::size_t nach = p + 7;
        if (nach == zeile.size() || zeile[nach] == ' ' || zeile[nach] == '\t') return true;
    }
    return false;
}

constexpr const char* KeinSpeicher = ": there is no store";

std::string exportiere(std::unique_ptr<Lernspeicher_t>& speicher, const std::string& zeile, std::size_t ab,
                       const char* wort, bool schreiben) {
    const std::string datei = dateiNach(zeile, ab, {" threshold ", " width "});
    // The threshold is given in thousandths: the default 3000 becomes 3. The minimum width is half
    // the width below 3, otherwise 3: width 25 gives 3, width 2 gives 1.
    const double schwelle = zahlNach(zeile, " threshold ", 3000);
    const double breite = zahlNach(zeile, " width ", 25);
    const std::string was = std::string(wort) + " " + datei;
    if (!speicher) return was + KeinSpeicher;
    if (schreiben) {
        // The export works on a copy: what was learned is kept, as it was, until it has been written.
        Lernspeicher_t auszug = *speicher;
        auszug.schwelle = schwelle / 1000;
        auszug.mindestbreite = breite < 3 ? breite / 2 : 3;
        // On failure it returns before the reset below, so the store stays as it was.
        if (!exportiereTextbuch(std::move(auszug), datei, breite)) {
            std::fprintf(stderr, "info string error opening the output file %s\n", datei.c_str());
            return was + ": not written, the store is kept";
        }
    }
    // Reached after a successful write and by write960, which writes nothing; both discard the
    // store.
    speicher.reset();
    return was + (schreiben ? ": written, the store is discarded" : ": nothing written, the store is discarded");
}

// Runs the sub-command the line names (the first found, in this order) and
// says what it did, beginning with its name.
std::string fuehreAus(std::unique_ptr<Lernspeicher_t>& speicher, const std::string& zeile, Ausgabe_t& ausgabe) {
    std::size_t ab;
    // delete is tested first, so it wins over every other word in the line.
    if (loeschen(zeile)) {
        const bool da = speicher != nullptr;
        speicher.reset();
        return da ? "delete: the store is discarded" : std::string("delete") + KeinSpeicher;
    }
    if (hatWort(zeile, " lock", ab)) {
        if (!speicher) return std::string("lock") + KeinSpeicher;
        speicher->gesperrt = true;
        return "lock: no new moves are learned";
    }
    if (hatWort(zeile, " unlock", ab)) {
        if (!speicher) return std::string("unlock") + KeinSpeicher;
        speicher->gesperrt = false;
        return "unlock: new moves are learned";
    }
    if (hatWort(zeile, " add ", ab)) {
        // The file name ends at " value " or " CalcELO". The value defaults to 1000, and CalcELO
        // is set when the word appears anywhere in the line.
        const std::string datei = dateiNach(zeile, ab, {" value ", " CalcELO"});
        const Lernbericht_t b = lerneAusPartien(speicherVon(speicher), datei, zahlNach(zeile, " value ", 1000),
                                                zeile.find(" CalcELO") != std::string::npos);
        return "add " + datei + ": " + (b.ganzGelesen ? "" : "not read to its end, ") + std::to_string(b.gelesen) +
               " games read, " + std::to_string(b.gelernt) + " learned";
    }
    if (hatWort(zeile, " readmem ", ab)) {
        const std::string datei = zeile.substr(ab);
        Lernspeicher_t gelesen;
        std::string fehler;
        // The file is read into a separate store, so a failed read leaves the current one
        // untouched. Success replaces it or creates it.
        if (!gelesen.lies(datei, fehler)) {
            std::fprintf(stderr, "info string book store not read: %s\n", fehler.c_str());
            return "readmem " + datei + ": not read";
        }
        speicherVon(speicher) = std::move(gelesen);
        return "readmem " + datei + ": " + std::to_string(speicher->anzahlSaetze()) + " records";
    }
    if (hatWort(zeile, " writemem ", ab)) {
        const std::string datei = zeile.substr(ab);
        if (!speicher) return "writemem " + datei + KeinSpeicher;
        if (!speicher->schreibe(datei)) {
            std::fprintf(stderr, "info string error opening the output file %s\n", datei.c_str());
            return "writemem " + datei + ": not written";
        }
        return "writemem " + datei + ": " + std::to_string(speicher->anzahlSaetze()) + " records written";
    }
    // " write " needs its trailing blank, so it does not match "writeEPD" or "write960".
    if (hatWort(zeile, " write ", ab)) return exportiere(speicher, zeile, ab, "write", true);
    if (hatWort(zeile, " writeEPD ", ab)) return exportiere(speicher, zeile, ab, "writeEPD", true);
    if (hatWort(zeile, " write960 ", ab)) return exportiere(speicher, zeile, ab, "write960", false);
    if (hatWort(zeile, " entropy ", ab)) {
        const std::string datei = zeile.substr(ab);
        Textbuch_t buch;
        std::string fehler;
        if (!buch.lade(datei, fehler)) {
            std::fprintf(stderr, "info string book not read: %s\n", fehler.c_str());
            return "entropy " + datei + ": not read";
        }
        char bericht[64];
        // The entropy line reaches the output before the summary line that buchBefehl sends.
        std::snprintf(bericht, sizeof bericht, "info book entropy %10.2f", buchEntropie(buch));
        ausgabe.zeile(bericht);
        return "entropy " + datei + ": " + std::to_string(buch.groesse()) + " entries";
    }
    if (hatWort(zeile, " positions ", ab)) {
        const std::string datei = dateiNach(zeile, ab, {" out "});
        std::size_t aus;
        if (!hatWort(zeile, " out ", aus)) return "positions " + datei + ": no output file (out FILE)";
        const std::string ziel = zeile.substr(aus);
        Textbuch_t buch;
        std::string fehler;
        if (!buch.lade(datei, fehler)) {
            std::fprintf(stderr, "info string book not read: %s\n", fehler.c_str());
            return "positions " + datei + ": not read";
        }
        if (!schreibeAustritte(buch, ziel)) {
            std::fprintf(stderr, "info string error opening the output file %s\n", ziel.c_str());
            return "positions " + datei + ": " + ziel + " not written";
        }
        return "positions " + datei + ": written to " + ziel;
    }
    if (hatWort(zeile, " makepos ", ab)) {
        const std::string datei = dateiNach(zeile, ab, {" out ", " nodes ", " hash "});
        std::size_t aus;
        if (!hatWort(zeile, " out ", aus)) return "makepos " + datei + ": no output file (out FILE)";
        const std::string ziel = dateiNach(zeile, aus, {" nodes ", " hash "});
        // The number of nodes defaults to a million and is raised to at least 1. Hash defaults to
        // 3 and is clamped to 1..1000, so 5000 becomes 1000. An empty optional reports "stopped".
        const long knoten = long(zahlNach(zeile, " nodes ", 1000000));
        const int hash = int(zahlNach(zeile, " hash ", 3));
        const std::optional<long> gesucht =
            sucheStellungen(datei, ziel, std::max(1L, knoten), std::max(1, std::min(hash, 1000)));
        if (!gesucht) return "makepos " + datei + ": stopped";
        return "makepos " + datei + ": " + std::to_string(*gesucht) + " positions searched, written to " + ziel;
    }
    if (hatWort(zeile, " addpos ", ab)) {
        const std::string datei = dateiNach(zeile, ab, {" value "});
        const std::optional<long> gelernt =
            lerneAusErgebnissen(speicherVon(speicher), datei, zahlNach(zeile, " value ", 1000));
        if (!gelernt) {
            std::fprintf(stderr, "Fehler beim Öffnen der Datei %s\n", datei.c_str());
            return "addpos " + datei + ": not read";
        }
        return "addpos " + datei + ": " + std::to_string(*gelernt) + " positions learned";
    }
    // An empty report means no sub-command matched; buchBefehl turns it into ": no sub-command".
    return "";
}

}  // namespace

void buchBefehl(std::unique_ptr<Lernspeicher_t>& speicher, const char* text, Ausgabe_t& ausgabe) {
    // The sub-commands are found anywhere in the line, so a file name may
    // hold one ("book add lockgames.pgn" locks): the answer names the one that ran.
    const std::string bericht = fuehreAus(speicher, text, ausgabe);
    // For example "info string book lock: no new moves are learned".
    ausgabe.zeile("info string book" + (bericht.empty() ? std::string(": no sub-command") : " " + bericht));
}

}  // namespace halveric
