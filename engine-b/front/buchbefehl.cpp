#include "buchbefehl.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "ausgabe.h"
#include "befehlstext.h"
#include "knowledge/buchanalyse.h"
#include "knowledge/lernexport.h"
#include "knowledge/lernspeicher.h"
#include "knowledge/partienlernen.h"
#include "knowledge/stellungssuche.h"
#include "knowledge/textbuch.h"

namespace halveric {

namespace {

// The text after `schluessel` up to the earliest of `folgende`, or to the end.
std::string dateiNach(const std::string& zeile, std::size_t ab, std::initializer_list<const char*> folgende) {
    std::size_t bis = zeile.size();
    for (const char* f : folgende) bis = std::min(bis, zeile.find(f, ab));
    return zeile.substr(ab, bis - ab);
}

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

bool hatWort(const std::string& zeile, const char* wort, std::size_t& nach) {
    const std::size_t p = zeile.find(wort);
    if (p == std::string::npos) return false;
    nach = p + std::string(wort).size();
    return true;
}

// " delete" followed by a blank or standing at the end.
bool loeschen(const std::string& zeile) {
    for (std::size_t p = zeile.find(" delete"); p != std::string::npos; p = zeile.find(" delete", p + 1)) {
        const std::size_t nach = p + 7;
        if (nach == zeile.size() || zeile[nach] == ' ' || zeile[nach] == '\t') return true;
    }
    return false;
}

void exportiere(std::unique_ptr<Lernspeicher_t>& speicher, const std::string& zeile, std::size_t ab, bool schreiben) {
    const std::string datei = dateiNach(zeile, ab, {" threshold ", " width "});
    const double schwelle = zahlNach(zeile, " threshold ", 3000);
    const double breite = zahlNach(zeile, " width ", 25);
    if (!speicher) return;
    speicher->schwelle = schwelle / 1000;
    speicher->mindestbreite = breite < 3 ? breite / 2 : 3;
    // What was learned is kept until it has been written.
    if (schreiben && !exportiereTextbuch(*speicher, datei, breite)) {
        std::fprintf(stderr, "info string error opening the output file %s\n", datei.c_str());
        return;
    }
    speicher.reset();
}

}  // namespace

void buchBefehl(std::unique_ptr<Lernspeicher_t>& speicher, const char* text, Ausgabe_t& ausgabe) {
    const std::string zeile = text;
    std::size_t ab;
    if (loeschen(zeile)) {
        speicher.reset();
    } else if (hatWort(zeile, " lock", ab)) {
        if (speicher) speicher->gesperrt = true;
    } else if (hatWort(zeile, " unlock", ab)) {
        if (speicher) speicher->gesperrt = false;
    } else if (hatWort(zeile, " add ", ab)) {
        const std::string datei = dateiNach(zeile, ab, {" value ", " CalcELO"});
        const Lernbericht_t b = lerneAusPartien(speicherVon(speicher), datei, zahlNach(zeile, " value ", 1000),
                                                zeile.find(" CalcELO") != std::string::npos);
        std::fprintf(stderr, "book add: %ld games read from %s, %ld learned\n", b.gelesen, datei.c_str(), b.gelernt);
    } else if (hatWort(zeile, " readmem ", ab)) {
        Lernspeicher_t gelesen;
        std::string fehler;
        if (gelesen.lies(zeile.substr(ab), fehler))
            speicherVon(speicher) = std::move(gelesen);
        else
            std::fprintf(stderr, "info string book store not read: %s\n", fehler.c_str());
    } else if (hatWort(zeile, " writemem ", ab)) {
        if (speicher && !speicher->schreibe(zeile.substr(ab)))
            std::fprintf(stderr, "info string error opening the output file %s\n", zeile.substr(ab).c_str());
    } else if (hatWort(zeile, " write ", ab) || hatWort(zeile, " writeEPD ", ab)) {
        exportiere(speicher, zeile, ab, true);
    } else if (hatWort(zeile, " write960 ", ab)) {
        exportiere(speicher, zeile, ab, false);
    } else if (hatWort(zeile, " entropy ", ab)) {
        Textbuch_t buch;
        std::string fehler;
        if (!buch.lade(zeile.substr(ab), fehler)) {
            std::fprintf(stderr, "info string book not read: %s\n", fehler.c_str());
            return;
        }
        char bericht[64];
        std::snprintf(bericht, sizeof bericht, "info book entropy %10.2f", buchEntropie(buch));
        ausgabe.zeile(bericht);
    } else if (hatWort(zeile, " positions ", ab)) {
        const std::string datei = dateiNach(zeile, ab, {" out "});
        std::size_t aus;
        Textbuch_t buch;
        std::string fehler;
        if (!hatWort(zeile, " out ", aus)) return;
        if (!buch.lade(datei, fehler))
            std::fprintf(stderr, "info string book not read: %s\n", fehler.c_str());
        else if (!schreibeAustritte(buch, zeile.substr(aus)))
            std::fprintf(stderr, "info string error opening the output file %s\n", zeile.substr(aus).c_str());
    } else if (hatWort(zeile, " makepos ", ab)) {
        const std::string datei = dateiNach(zeile, ab, {" out ", " nodes ", " hash "});
        std::size_t aus;
        if (!hatWort(zeile, " out ", aus)) return;
        const long knoten = long(zahlNach(zeile, " nodes ", 1000000));
        const int hash = int(zahlNach(zeile, " hash ", 3));
        sucheStellungen(datei, dateiNach(zeile, aus, {" nodes ", " hash "}), std::max(1L, knoten),
                        std::max(1, std::min(hash, 1000)));
    } else if (hatWort(zeile, " addpos ", ab)) {
        const std::string datei = dateiNach(zeile, ab, {" value "});
        if (!lerneAusErgebnissen(speicherVon(speicher), datei, zahlNach(zeile, " value ", 1000)))
            std::fprintf(stderr, "Fehler beim Öffnen der Datei %s\n", datei.c_str());
    }
}

}  // namespace halveric
