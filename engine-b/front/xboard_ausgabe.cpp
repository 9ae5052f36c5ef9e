/*
 * Turns the searcher's reports into xboard lines and keeps the display fields the translator reads
 * from its own threads. Variation reports update the depth, nodes, hint and last score under the
 * mutex, then are printed as thinking lines only while "post" is on. A result goes to the
 * translator, which plays the move, unless analysis runs or output is muted. beginneSuche and
 * beginneAnalyse reset the fields before each search, and statuszeile and hinweis read them back
 * for "." and "hint".
 */
#include "xboard_ausgabe.h"

#include <cstdio>

#include "board/zugtext.h"
#include "search/optionen.h"
#include "xboard_interface.h"

namespace halveric {

// Scores at or above 450001, or below -450000, are shifted by a fixed offset. Other scores are
// divided by ten, rounding away from zero: 15 gives 2, -15 gives -2, 2 gives 1, and -1, 0 and 1
// give 0.
int xboardWert(int wert) {
    if (wert >= 450001) return wert - 467233;
    if (wert < -450000) return wert + 467233;
    if (wert >= 2) return (wert + 9) / 10;
    if (wert < -1) return (wert - 9) / 10;
    return 0;
}

bool XBoardAusgabe_t::istStumm() const {
    if (istBeendet()) return true;
    // The index check guards against an options table too short to hold NoOutput; with no options
    // set, only "quit" mutes.
    return optionen_ && OptNoOutput < optionen_->anzahl() && optionen_->wert(OptNoOutput) != 0;
}

void XBoardAusgabe_t::fehler(const char* art, const char* argument) {
    // A null argument is printed as "internal error".
    zeile(std::string("Error (") + art + "): " + (argument ? argument : "internal error"));
}

void XBoardAusgabe_t::ergebnis(const Stellung_t& st, Zug_t besterZug, Zug_t ponderZug) {
    // Analysis results and muted results are dropped. Otherwise the translator decides whether the
    // move is still wanted and writes the "move" line.
    if (analyse_ || istStumm() || !xboard_) return;
    xboard_->suchergebnis(st, besterZug, ponderZug);
}

void XBoardAusgabe_t::aktuellerZug(const Stellung_t& st, Zug_t zug, int nummer, int /*hashfull*/) {
    // The move text is built before the lock is taken, so the lock is held only for the two
    // stores.
    std::string text = zugText(st, zug);
    std::lock_guard<std::mutex> sperre(anzeigeSperre_);
    aktuellerZug_ = std::move(text);
    aktuelleNummer_ = nummer;
}

void XBoardAusgabe_t::hauptvariante(const Stellung_t& st, const Zug_t* zuege, int anzahl, int wert, int /*alpha*/,
                                    int /*beta*/, int tiefe, int /*selTiefe*/, double zeitMs, double knoten,
                                    int /*hashfull*/, bool unterdruecken) {
    std::string zusatz;
    {
        // The fields are copied under the lock and the line is built after it is released. This
        // keeps readers such as statuszeile from waiting on formatting.
        std::lock_guard<std::mutex> sperre(anzeigeSperre_);
        knoten_ = knoten;
        // The stored depth and the printed depth are both one more than the searcher's value.
        tiefe_ = tiefe + 1;
        if (analyse_ && anzahl > 0) hinweis_ = zugText(st, zuege[0]);
        // The score is recorded only under "post". remisangebot and aufgeben then see KeinWert,
        // which is never inside their ranges.
        if (post_) letzterWert_ = wert;
        zusatz = zusatz_;
    }
    // The fields above are updated even for a suppressed or unposted report, so "hint" and "."
    // stay current.
    if (!post_ || unterdruecken) return;
    char kopf[96];
    // Time is printed in centiseconds: 2500 ms gives 250.
    std::snprintf(kopf, sizeof kopf, "%d %d %.0f %.0f", tiefe + 1, xboardWert(wert), zeitMs / 10, knoten);
    std::string text = kopf;
    if (!zusatz.empty()) text += " (" + zusatz + ")";
    haengeZuegeAn(text, st, zuege, anzahl);
    zeile(text);
}

void XBoardAusgabe_t::schlussvariante(const Stellung_t& st, const Zug_t* zuege, int anzahl, int wert, int alpha,
                                      int beta, int tiefe, int selTiefe, double zeitMs, double knoten, int hashfull) {
    hauptvariante(st, zuege, anzahl, wert, alpha, beta, tiefe, selTiefe, zeitMs, knoten, hashfull, false);
}

void XBoardAusgabe_t::beginneSuche(int legaleZuege, const std::string& zusatz) {
    std::lock_guard<std::mutex> sperre(anzeigeSperre_);
    knoten_ = 0;
    tiefe_ = 0;
    letzterWert_ = KeinWert;
    legaleZuege_ = legaleZuege;
    zusatz_ = zusatz;
}

void XBoardAusgabe_t::beginneAnalyse(int legaleZuege, std::int64_t jetzt) {
    // beginneSuche takes and releases the lock itself, so the lock here is taken only after it
    // returns.
    beginneSuche(legaleZuege, "");
    std::lock_guard<std::mutex> sperre(anzeigeSperre_);
    hinweis_.clear();
    aktuellerZug_.clear();
    aktuelleNummer_ = 0;
    analyseStart_ = jetzt;
}

void XBoardAusgabe_t::setzeZusatz(const std::string& zusatz) {
    std::lock_guard<std::mutex> sperre(anzeigeSperre_);
    zusatz_ = zusatz;
}

std::string XBoardAusgabe_t::hinweis() const {
    std::lock_guard<std::mutex> sperre(anzeigeSperre_);
    return hinweis_;
}

int XBoardAusgabe_t::letzterWert() const {
    std::lock_guard<std::mutex> sperre(anzeigeSperre_);
    return letzterWert_;
}

std::string XBoardAusgabe_t::statuszeile(std::int64_t jetzt) const {
    std::lock_guard<std::mutex> sperre(anzeigeSperre_);
    char text[160];
    // The elapsed time is in centiseconds. The fourth field is the count of moves still to search:
    // with 30 legal moves and current move 1 it shows 30.
    std::snprintf(text, sizeof text, "stat01:%13.0f %16.0f %6d %3d %3d %s", double(jetzt - analyseStart_) / 10, knoten_,
                  tiefe_, legaleZuege_ - aktuelleNummer_ + 1, legaleZuege_, aktuellerZug_.c_str());
    return text;
}

}  // namespace halveric
