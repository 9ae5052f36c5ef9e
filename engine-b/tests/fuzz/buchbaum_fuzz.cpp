// libFuzzer harness for the book calculation's tree file
// ("Buchberechnung.bin"): every input is a tree file, loaded and checked as
// every "--book" mode does (reporting and repairing what it can), then taken
// through a cycle's backup and preparation, printed and exported. A damaged
// file is refused; nothing may crash, overrun a buffer or hang. Seeds are tree
// files of a short real run, so that the keys match positions.
// Built and run as the README's developer section shows.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "board/stellung.h"
#include "fuzzhilfe.h"
#include "knowledge/buchbaum.h"
#include "knowledge/textbuch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    using namespace halveric;
    const std::string datei = fuzz::alsDatei("Buchberechnung.bin", daten, groesse);
    fuzz::Stumm stumm;
    Buchbaum_t baum;
    std::string fehler;
    if (baum.lade(datei, fehler) == Buchbaum_t::Laden::Beschaedigt) return 0;
    baum.pruefeNachLaden();
    baum.sichereZurueck();
    baum.bereiteZyklusVor();
    std::string text;
    baum.drucke(text);
    const std::string buchdatei = fuzz::ordner() + "/buch.opn";
    if (!baum.exportiere(buchdatei, 50)) std::abort();
    Textbuch_t buch;
    if (!buch.lade(buchdatei, fehler)) std::abort();
    return 0;
}
