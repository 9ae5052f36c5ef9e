/*
 * Reads "probability FEN" lines and skips any that has no number, falls below 0.001, has a FEN
 * that will not parse, has a history count above 100, or is already decided. Each remaining
 * position is searched with one reused search object, and "move score FEN" is appended to the
 * output. The function returns the count, or nothing on any open, write or read error.
 */
#include "stellungssuche.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/angriffe.h"
#include "board/spielende.h"
#include "board/zugtext.h"
#include "knowledge/dateiablage.h"
#include "search/suche.h"
#include "stapelsuche.h"

namespace halveric {

namespace {

constexpr double KleinsteWahrscheinlichkeit = 0.001;

// Decided already: no move, too little material, fifty moves or a repetition.
bool entschieden(Stellung_t& st) {
    Stellungsinfo_t info;
    berechneInfo(st, info);
    // Any non-zero draw state counts here.
    return !hatLegalenZug(info, st, nullptr) || remisZustand(st, info.schluessel, true) != 0;
}

}  // namespace

std::optional<long> sucheStellungen(const std::string& eingabe, const std::string& ausgabe, long knoten,
                                    int hashMiB) {
    std::FILE* ein = oeffneLesedatei(eingabe);
    if (!ein) {
        std::fprintf(stderr, "Fehler beim Öffnen von %s\n", eingabe.c_str());
        return std::nullopt;
    }
    // Opening the output empties it: never the file still to be read.
    const bool eingabeDatei = gleicheDatei(eingabe, ausgabe);
    Anhaengedatei_t aus;
    if (eingabeDatei || !aus.oeffne(ausgabe, true)) {
        std::fprintf(stderr, "info string error opening the output file %s%s\n", ausgabe.c_str(),
                     eingabeDatei ? ": it is the input file" : "");
        std::fclose(ein);
        return std::nullopt;
    }
    Suche_t suche;
    char zeile[512];
    long gesucht = 0;
    while (std::fgets(zeile, sizeof zeile, ein)) {
        char* rest = nullptr;
        const double p = std::strtod(zeile, &rest);
        if (rest == zeile || p < KleinsteWahrscheinlichkeit) continue;
        // The FEN is capped at 99 characters; the newline, trailing control characters and spaces,
        // and leading spaces are removed.
        std::string fen = std::string(rest).substr(0, 99);
        while (!fen.empty() && static_cast<unsigned char>(fen.back()) <= ' ') fen.pop_back();
        while (!fen.empty() && fen.front() == ' ') fen.erase(fen.begin());
        Stellung_t st;
        if (!leseFenMitZaehlern(st, fen.c_str()) || st.historieAnzahl > 100 || entschieden(st)) continue;

        GoParameter_t go;
        go.knoten = 5 * std::int64_t(knoten);
        const Stapelergebnis_t e = sucheImAufrufer(suche, st, go, hashMiB);
        // A search without a move writes no line and is not counted.
        if (!e.zug) continue;
        // " addpos " takes the score from White's view.
        const int score = st.amZug == Weiss ? e.wert : -e.wert;
        if (!aus.schreibe(zugText(st, e.zug) + " " + std::to_string(score) + " " + fen + "\n")) {
            std::fprintf(stderr, "info string error writing the output file %s\n", ausgabe.c_str());
            std::fclose(ein);
            return std::nullopt;
        }
        if (++gesucht % 10 == 0) std::fprintf(stderr, "book makepos: %ld positions searched\n", gesucht);
    }
    // fgets returns null both at end of file and on error; ferror tells the two apart.
    const bool lesefehler = std::ferror(ein);
    std::fclose(ein);
    if (lesefehler) {
        std::fprintf(stderr, "info string cannot read %s to its end\n", eingabe.c_str());
        return std::nullopt;
    }
    return gesucht;
}

}  // namespace halveric
