// libFuzzer harness for the learning store's binary file ("book readmem"):
// every input is a store file. A store that is read, written ("writemem") and
// read again must write the same bytes a second time, and must export as a
// text book that the book reader takes; a damaged file must leave the store
// empty. Nothing may crash or overrun a buffer.
// Built and run as the README's developer section shows.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "board/stellung.h"
#include "fuzzhilfe.h"
#include "knowledge/dateiablage.h"
#include "knowledge/lernexport.h"
#include "knowledge/lernspeicher.h"
#include "knowledge/textbuch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    using namespace halveric;
    const std::string datei = fuzz::alsDatei("speicher.bin", daten, groesse);
    fuzz::Stumm stumm;
    Lernspeicher_t speicher;
    std::string fehler;
    if (!speicher.lies(datei, fehler)) {
        if (speicher.anzahlSaetze() != 0 || !speicher.ausgeschlossen.empty()) std::abort();
        return 0;
    }
    const std::string eins = fuzz::ordner() + "/eins.bin", zwei = fuzz::ordner() + "/zwei.bin",
                      buchdatei = fuzz::ordner() + "/buch.opn";
    Lernspeicher_t wieder;
    std::string a, b;
    if (!speicher.schreibe(eins) || !wieder.lies(eins, fehler) || !wieder.schreibe(zwei) ||
        liesDatei(eins, a) != Lesung::Gelesen || liesDatei(zwei, b) != Lesung::Gelesen || a != b)
        std::abort();
    speicher.schwelle = 0;
    if (!exportiereTextbuch(speicher, buchdatei, 25)) std::abort();
    Textbuch_t buch;
    if (!buch.lade(buchdatei, fehler)) std::abort();
    return 0;
}
