// libFuzzer harness for the text book: every input is a ".opn" file, loaded
// as the search and the "book" commands load it, then measured (entropy,
// exit positions) and asked for a move in the initial position and after
// 1. e4. A damaged book gives no move; nothing may crash, overrun a buffer,
// or hand out a move that is not legal.
// Built and run as the README's developer section shows.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "board/angriffe.h"
#include "board/spielende.h"
#include "board/zugtext.h"
#include "fuzzhilfe.h"
#include "knowledge/buchanalyse.h"
#include "knowledge/eroeffnungsbuch.h"
#include "knowledge/textbuch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    using namespace halveric;
    const std::string datei = fuzz::alsDatei("buch.opn", daten, groesse);
    fuzz::Stumm stumm;
    Textbuch_t buch;
    std::string fehler;
    if (buch.lade(datei, fehler)) {
        buchEntropie(buch);
        schreibeAustritte(buch, fuzz::ordner() + "/austritte.txt");
    }
    // A fresh book object each time: it reloads only when the file changes.
    Eroeffnungsbuch_t spiel;
    Stellung_t st;
    setzeGrundstellungMitHistorie(st);
    for (int zug = 0; zug < 2; ++zug) {
        Zug_t z, ponder;
        if (spiel.zug(datei, st, z, ponder)) {
            Stellungsinfo_t info;
            berechneInfo(st, info);
            if (!istLegal(info, st, z)) std::abort();
        }
        Stellungsinfo_t info;
        berechneInfo(st, info);
        macheSpielzug(st, info, textZuZug(st, "e2e4"));
    }
    return 0;
}
