// libFuzzer harness for "Halveric.ini": every input is the file's text; its
// "setoption" lines are applied to the full option table as the UCI side
// applies them. Every value must stay what its option allows (spin values in
// range, check values 0 or 1, texts of at most 256 characters); nothing may
// crash or overrun a buffer.
// Built and run as the README's developer section shows.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "front/einstellungsdatei.h"
#include "search/optionen.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    using namespace halveric;
    Optionen_t optionen(Optionstabelle);
    for (const std::string& befehl : einstellungsbefehle(std::string(reinterpret_cast<const char*>(daten), groesse)))
        optionen.setoption(befehl.c_str());
    for (int i = 0; i < optionen.anzahl(); ++i) {
        const Option_t& o = optionen.option(i);
        const std::int32_t w = optionen.wert(i);
        if (optionen.text(i).size() > Optionen_t::TextLaenge) std::abort();
        if (o.art == OptSpin && (w < o.min || w > o.max || optionen.text(i) != std::to_string(w))) std::abort();
        if ((o.art == OptCheck || o.art == OptButton) && w != 0 && w != 1) std::abort();
    }
    return 0;
}
