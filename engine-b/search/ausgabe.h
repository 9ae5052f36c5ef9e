// The output channel: everything engine B reports goes through one of these.
// The search calls the operations with raw values (moves, scores in tenths of
// a centipawn, nodes, milliseconds); each channel writes its protocol.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>

#include "board/stellung.h"
#include "board/zugtext.h"

namespace halveric {

class Ausgabe_t {
public:
    virtual ~Ausgabe_t() = default;

    virtual bool istStumm() const { return stumm_.load(std::memory_order_relaxed); }
    void stummSchalten() { stumm_.store(true, std::memory_order_relaxed); }

    // Writes one whole line (unless muted); lines from different threads never mix.
    virtual void zeile(std::string_view text);

    // Whether "debug on" may echo option values as "info string" lines.
    virtual bool meldetOptionswerte() const { return true; }

    // A note to the user that the protocol carries as a comment (UCI: "info
    // string"); channels without such a line write nothing.
    virtual void meldung(std::string_view /*text*/) {}
    virtual void fehler(const char* art, const char* argument) = 0;
    virtual void fehler2(const char* art, const char* argument) = 0;
    virtual void iterationsstatistik(int /*tiefe*/, int /*selTiefe*/, double /*zeitMs*/, double /*knoten*/,
                                     int /*hashfull*/) {}
    virtual void ergebnis(const Stellung_t& st, Zug_t besterZug, Zug_t ponderZug) = 0;
    virtual void aktuellerZug(const Stellung_t& /*st*/, Zug_t /*zug*/, int /*nummer*/, int /*hashfull*/) {}
    virtual void hauptvariante(const Stellung_t& st, const Zug_t* zuege, int anzahl, int wert, int alpha, int beta,
                               int tiefe, int selTiefe, double zeitMs, double knoten, int hashfull,
                               bool unterdruecken) = 0;
    virtual void multiPv(const Stellung_t& /*st*/, const Zug_t* /*zuege*/, int /*anzahl*/, int /*index*/,
                         int /*wert*/, int /*tiefe*/) {}
    // Just before the result of a search: the best move's last finished result
    // with the search's totals, when the search had kept that line back. A GUI
    // shows, and a match runner judges by, the last score it read. Channels
    // without principal-variation lines write nothing.
    virtual void schlussvariante(const Stellung_t& /*st*/, const Zug_t* /*zuege*/, int /*anzahl*/, int /*wert*/,
                                 int /*alpha*/, int /*beta*/, int /*tiefe*/, int /*selTiefe*/, double /*zeitMs*/,
                                 double /*knoten*/, int /*hashfull*/) {}

protected:
    std::atomic<bool> stumm_{false};

private:
    std::mutex zeilenSperre_;
};

// UCI score text for a score in internal units (" score cp 12", " score mate 3"),
// with " lowerbound" / " upperbound" when `grenzen` and the score meets the window.
std::string wertText(int wert, int alpha, int beta, bool grenzen);

// " " and each move of the line, while the whole line stays within 999 characters.
void haengeZuegeAn(std::string& zeile, const Stellung_t& st, const Zug_t* zuege, int anzahl,
                   Rochadeschrift schrift = Rochadeschrift::WieStellung);

}  // namespace halveric
