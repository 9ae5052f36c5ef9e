// The xboard channel: thinking lines, "move" lines through the translator's
// game bookkeeping, "Error (...)" lines, and the fields the translator shows
// in analysis ("." and "hint").
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "search/ausgabe.h"

namespace halveric {

class Optionen_t;
class XBoardInterface_t;

// The xboard score of a search score: centipawns, a mate in n plies as 32767 - n.
int xboardWert(int wert);

class XBoardAusgabe_t : public Ausgabe_t {
public:
    static constexpr int KeinWert = 500000;

    void verbinde(XBoardInterface_t* xboard) { xboard_ = xboard; }
    void setzeOptionen(const Optionen_t* optionen) { optionen_ = optionen; }

    // Muted by "quit" and while the "NoOutput" option is on.
    bool istStumm() const override;
    // Muted only by "quit": the translator's own lines never wait for a search.
    bool istBeendet() const { return stumm_.load(std::memory_order_relaxed); }

    // xboard has no line for them.
    bool meldetOptionswerte() const override { return false; }
    void fehler(const char* art, const char* argument) override;
    void fehler2(const char* art, const char* argument) override { fehler(art, argument); }
    void ergebnis(const Stellung_t& st, Zug_t besterZug, Zug_t ponderZug) override;
    void aktuellerZug(const Stellung_t& st, Zug_t zug, int nummer, int hashfull) override;
    void hauptvariante(const Stellung_t& st, const Zug_t* zuege, int anzahl, int wert, int alpha, int beta, int tiefe,
                       int selTiefe, double zeitMs, double knoten, int hashfull, bool unterdruecken) override;
    // A thinking line like any other (under "post"): the GUI's last score is the search's.
    void schlussvariante(const Stellung_t& st, const Zug_t* zuege, int anzahl, int wert, int alpha, int beta,
                         int tiefe, int selTiefe, double zeitMs, double knoten, int hashfull) override;

    // What the translator sets and reads.
    void setzePost(bool an) { post_ = an; }
    void setzeAnalyse(bool an) { analyse_ = an; }
    bool istAnalyse() const { return analyse_; }
    // A new search: nodes, depth and score cleared; `zusatz` is shown in its
    // thinking lines (the pondered move).
    void beginneSuche(int legaleZuege, const std::string& zusatz);
    // As beginneSuche, and the analysis fields too.
    void beginneAnalyse(int legaleZuege, std::int64_t jetzt);
    void setzeZusatz(const std::string& zusatz);
    std::string hinweis() const;
    int letzterWert() const;
    // The "stat01:" line of the analysis.
    std::string statuszeile(std::int64_t jetzt) const;

private:
    XBoardInterface_t* xboard_ = nullptr;
    const Optionen_t* optionen_ = nullptr;
    std::atomic<bool> post_{true};
    std::atomic<bool> analyse_{false};

    // The fields below are written by the search thread and read by the
    // translator's threads.
    mutable std::mutex anzeigeSperre_;
    std::string hinweis_;
    std::string zusatz_;
    std::string aktuellerZug_;
    int aktuelleNummer_ = 0;
    int legaleZuege_ = 0;
    double knoten_ = 0;
    int tiefe_ = 0;
    std::int64_t analyseStart_ = 0;
    int letzterWert_ = KeinWert;
};

}  // namespace halveric
