// The UCI channel: "info" lines and "bestmove".
#pragma once

#include "ausgabe.h"

namespace halveric {

class UciAusgabe_t : public Ausgabe_t {
public:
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

private:
    void gequetscht(std::string text);
};

}  // namespace halveric
