// The UCI channel: "info" lines and "bestmove".
#pragma once

#include "search/ausgabe.h"

namespace halveric {

class Optionen_t;

// How the GUI reads castling: with "UCI_Chess960" on only as king takes own rook.
Rochadeschrift uciRochadeschrift(const Optionen_t* optionen);

class UciAusgabe_t : public Ausgabe_t {
public:
    // The option values that decide how moves are written ("UCI_Chess960").
    void setzeOptionen(const Optionen_t* optionen) { optionen_ = optionen; }

    // Errors are silent under UCI.
    void fehler(const char*, const char*) override {}
    void fehler2(const char*, const char*) override {}
    void meldung(std::string_view text) override;
    void iterationsstatistik(int tiefe, int selTiefe, double zeitMs, double knoten, int hashfull) override;
    void ergebnis(const Stellung_t& st, Zug_t besterZug, Zug_t ponderZug) override;
    void aktuellerZug(const Stellung_t& st, Zug_t zug, int nummer, int hashfull) override;
    void hauptvariante(const Stellung_t& st, const Zug_t* zuege, int anzahl, int wert, int alpha, int beta, int tiefe,
                       int selTiefe, double zeitMs, double knoten, int hashfull, bool unterdruecken) override;
    void multiPv(const Stellung_t& st, const Zug_t* zuege, int anzahl, int index, int wert, int tiefe) override;
    void schlussvariante(const Stellung_t& st, const Zug_t* zuege, int anzahl, int wert, int alpha, int beta,
                         int tiefe, int selTiefe, double zeitMs, double knoten, int hashfull) override;

private:
    void gequetscht(std::string text);
    std::string guiZug(const Stellung_t& st, Zug_t z) const { return zugText(st, z, schrift()); }
    Rochadeschrift schrift() const { return uciRochadeschrift(optionen_); }

    const Optionen_t* optionen_ = nullptr;
};

}  // namespace halveric
