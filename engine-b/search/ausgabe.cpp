/*
 * Writes whole protocol lines under a lock and formats UCI score and move-list text.
 */
#include "ausgabe.h"

#include <cstdio>

namespace halveric {

void Ausgabe_t::zeile(std::string_view text) {
    if (istStumm()) return;
    std::lock_guard<std::mutex> sperre(zeilenSperre_);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::string wertText(int wert, int alpha, int beta, bool grenzen) {
    std::string text;
    // Example for mates: 499996 gives (500001 - 499996) / 2 = 2, so "mate 2". Other scores round
    // tenths away from zero: 15 gives cp 2, -15 gives cp -2, and -1 to 1 give cp 0.
    if (wert >= 450001)
        text = " score mate " + std::to_string((500001 - wert) / 2);
    else if (wert < -450000)
        text = " score mate " + std::to_string((-wert - 500001) / 2);
    else if (wert >= 2)
        text = " score cp " + std::to_string((wert + 9) / 10);
    else if (wert < -1)
        text = " score cp " + std::to_string((wert - 9) / 10);
    else
        text = " score cp 0";
    if (grenzen) {
        if (wert >= beta)
            text += " lowerbound";
        else if (wert <= alpha)
            text += " upperbound";
    }
    return text;
}

void haengeZuegeAn(std::string& zeile, const Stellung_t& st, const Zug_t* zuege, int anzahl, Rochadeschrift schrift) {
    constexpr std::size_t Hoechstlaenge = 999;
    for (int i = 0; i < anzahl; ++i) {
        char text[8];
        int n = zugText(st, zuege[i], text, schrift);
        // Stops at the first move that would push the line past 999 characters, so no later move
        // is added, even a shorter one.
        if (zeile.size() + 1 + std::size_t(n) > Hoechstlaenge) break;
        zeile += ' ';
        zeile.append(text, std::size_t(n));
    }
}

}  // namespace halveric
