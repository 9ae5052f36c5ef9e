/*
 * Runs one search in the caller's thread. It builds fresh options (hash from hashMiB, own book
 * off), allocates time from go, and runs with a silent output that records the best move and the
 * last principal-variation score.
 */
#include "stapelsuche.h"

#include <string>

#include "search/optionen.h"
#include "search/suche.h"
#include "test_ausgabe.h"

namespace halveric {

Stapelergebnis_t sucheImAufrufer(Suche_t& suche, const Stellung_t& st, const GoParameter_t& go, int hashMiB,
                                 const ZugEintrag_t* wurzel, const ZugEintrag_t* wurzelEnde) {
    Optionen_t optionen(Optionstabelle);
    optionen.setoption(("setoption name Hash value " + std::to_string(hashMiB)).c_str());
    optionen.setze(OptOwnBook, 0, "false");
    TestAusgabe_t ausgabe;
    Zeitkontrolle_t zeit;
    zeit.zuteilen(go);
    suche.go(wurzel, wurzelEnde, SucheImAufrufer, st, &optionen, &zeit, &ausgabe);
    return {ausgabe.besterZug(), ausgabe.wert()};
}

}  // namespace halveric
