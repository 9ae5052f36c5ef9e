/*
 * Turns the engine's search reports into UCI text lines. Most methods build a line with formatiere
 * and pass it through gequetscht or quetscheLeerzeichen before it goes out through zeile. Moves
 * are written by guiZug or haengeZuegeAn in the castling notation that uciRochadeschrift derives
 * from the option table given to setzeOptionen. Elapsed times go through mindestensEins before
 * they divide node counts into nps.
 */
#include "uci_ausgabe.h"

#include <algorithm>
#include <cstdio>

#include "search/befehlstext.h"
#include "search/optionen.h"

namespace halveric {

namespace {

// The text is cut to fit the 256-byte buffer.
std::string formatiere(const char* format, auto... werte) {
    char puffer[256];
    std::snprintf(puffer, sizeof puffer, format, werte...);
    return puffer;
}

// A time of 0 ms becomes 1 ms, so nps = knoten * 1000 / zeit never divides by zero.
double mindestensEins(double zeitMs) { return zeitMs <= 0 ? 1 : zeitMs; }

}  // namespace

Rochadeschrift uciRochadeschrift(const Optionen_t* optionen) {
    // The random searcher's table has no options at all.
    const bool chess960 = optionen && OptUciChess960 < optionen->anzahl() && optionen->wert(OptUciChess960);
    // Without a table, or with the option off, castling is written as the position's default
    // notation.
    return chess960 ? Rochadeschrift::KoenigNimmtTurm : Rochadeschrift::WieStellung;
}

void UciAusgabe_t::gequetscht(std::string text) {
    quetscheLeerzeichen(text);
    zeile(text);
}

void UciAusgabe_t::meldung(std::string_view text) { zeile("info string " + std::string(text)); }

void UciAusgabe_t::iterationsstatistik(int tiefe, int selTiefe, double zeitMs, double knoten, int hashfull) {
    const double zeit = mindestensEins(zeitMs);
    // tiefe counts from zero, so it prints as tiefe + 1, and seldepth is never below that. For
    // example, tiefe 5 and selTiefe 3 print "depth 6 seldepth 6".
    gequetscht(formatiere("info depth %d seldepth %d time %16.0f nodes %16.0f nps %ld hashfull %d", tiefe + 1,
                          std::max(selTiefe, tiefe + 1), zeit, knoten, long(knoten * 1000 / zeit), hashfull));
}

void UciAusgabe_t::ergebnis(const Stellung_t& st, Zug_t besterZug, Zug_t ponderZug) {
    std::string text = "bestmove " + guiZug(st, besterZug);
    // A ponder move of kind 0 stands for none, so the " ponder" part is left out.
    if (zugArt(ponderZug) != 0) text += " ponder " + guiZug(st, ponderZug);
    gequetscht(std::move(text));
}

void UciAusgabe_t::aktuellerZug(const Stellung_t& st, Zug_t zug, int nummer, int hashfull) {
    gequetscht("info currmove " + guiZug(st, zug) + formatiere(" currmovenumber %d hashfull %d", nummer, hashfull));
}

void UciAusgabe_t::hauptvariante(const Stellung_t& st, const Zug_t* zuege, int anzahl, int wert, int alpha, int beta,
                                 int tiefe, int selTiefe, double zeitMs, double knoten, int hashfull,
                                 bool unterdruecken) {
    // A suppressed report writes nothing; schlussvariante passes false, so the final line always
    // goes out.
    if (unterdruecken) return;
    const double zeit = mindestensEins(zeitMs);
    std::string text = formatiere("info depth %d seldepth %d", tiefe + 1, std::max(selTiefe, tiefe + 1));
    text += wertText(wert, alpha, beta, true);
    text += formatiere(" time %16.0f nodes %16.0f nps %ld hashfull %d pv", zeit, knoten, long(knoten * 1000 / (zeit + 1)),
                       hashfull);
    // Spaces are squeezed before the moves are appended, so the move text is not touched by it.
    quetscheLeerzeichen(text);
    haengeZuegeAn(text, st, zuege, anzahl, schrift());
    zeile(text);
}

void UciAusgabe_t::schlussvariante(const Stellung_t& st, const Zug_t* zuege, int anzahl, int wert, int alpha, int beta,
                                   int tiefe, int selTiefe, double zeitMs, double knoten, int hashfull) {
    hauptvariante(st, zuege, anzahl, wert, alpha, beta, tiefe, selTiefe, zeitMs, knoten, hashfull, false);
}

void UciAusgabe_t::multiPv(const Stellung_t& st, const Zug_t* zuege, int anzahl, int index, int wert, int tiefe) {
    std::string text = formatiere("info multipv %d depth %d", index, tiefe + 1) + wertText(wert, 0, 0, false) + " pv";
    quetscheLeerzeichen(text);
    haengeZuegeAn(text, st, zuege, anzahl, schrift());
    zeile(text);
}

}  // namespace halveric
