#include "einstieg.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "befehlstext.h"
#include "board/stellung.h"
#include "knowledge/bestzugliste.h"
#include "knowledge/buchberechnung.h"
#include "neuro/zeitkontrolle.h"
#include "optionen.h"
#include "search/sucherwahl.h"
#include "test_ausgaben.h"
#include "testpos.h"
#include "uci_ausgabe.h"
#include "uci_interface.h"

namespace halveric {

namespace {

constexpr std::size_t Zeilenlaenge = 40000;

// The batch jobs that other parts of the program will bring. Until they are
// built they must fail loudly, never pretend to have run.
struct Stapelauftrag {
    const char* schalter;
    int argumente;  // exact argument count, 0 = any
};
constexpr Stapelauftrag Stapelauftraege[] = {
    {"--CreateBitbase", 3}, {"--ExplainBitbase", 3},
};

const Stapelauftrag* stapelauftrag(int argc, char** argv) {
    if (argc < 2) return nullptr;
    for (const auto& a : Stapelauftraege)
        if (std::strcmp(argv[1], a.schalter) == 0 && (a.argumente == 0 || a.argumente == argc)) return &a;
    return nullptr;
}

struct Dialog {
    Zeitkontrolle_t zeit;
    std::unique_ptr<Ausgabe_t> ausgabe;
    std::unique_ptr<UciInterface_t> uci;

    ~Dialog() {
        uci.reset();  // the handler before the channel it writes to
        ausgabe.reset();
    }
};

}  // namespace

int halvericHaupt(int argc, char** argv) {
    initialisiereBrett();

    if (argc == 3 && std::strcmp(argv[1], "--Testpos") == 0) return testpos(argv[2]);
    if (argc >= 2 && std::strcmp(argv[1], "--book") == 0) return buchberechnung(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--CSVN") == 0) return bestzugliste(argv[2], argv[3]);
    if (const Stapelauftrag* auftrag = stapelauftrag(argc, argv)) {
        std::fprintf(stderr, "'%s' is not available in this build of Halveric\n", auftrag->schalter);
        return 2;
    }

    bool zufall = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--Rnd") == 0)
            zufall = true;
        else
            std::fprintf(stderr, "illegal command line argument argv[%d] = \"%s\"\n", i, argv[i]);
    }
    std::unique_ptr<Sucher_t> sucher = macheSucher(zufall);
    const Option_t* tabelle = zufall ? LeereOptionstabelle : Optionstabelle;

    std::setvbuf(stdin, nullptr, _IONBF, 0);
    std::atomic<bool> beenden{false};
    Dialog dialog;
    static char puffer[Zeilenlaenge + 1];
    while (!beenden && std::fgets(puffer, sizeof puffer, stdin)) {
        std::string zeile = puffer;
        schneideLeerzeichenAmEnde(zeile);
        const std::string wort = erstesWort(zeile.c_str());
        if (wort.empty()) continue;
        if (dialog.uci) {
            dialog.uci->befehl(zeile.c_str());
        } else if (wort == "uci") {
            dialog.ausgabe = std::make_unique<UciAusgabe_t>();
            dialog.ausgabe->zeile(std::string("id name Halveric ") + Version);
            dialog.ausgabe->zeile(std::string("id author ") + Autor);
            schreibeOptionsliste(tabelle, *dialog.ausgabe);
            dialog.ausgabe->zeile("uciok");
            dialog.uci = std::make_unique<UciInterface_t>(*sucher, tabelle, dialog.zeit, *dialog.ausgabe, beenden);
        } else if (wort == "ucitest") {
            dialog.ausgabe = std::make_unique<UciTestausgabe_t>(dialog.zeit);
            dialog.uci = std::make_unique<UciInterface_t>(*sucher, tabelle, dialog.zeit, *dialog.ausgabe, beenden);
        } else if (wort == "xboard") {
            std::fprintf(stderr, "the xboard protocol is not available in this build of Halveric\n");
            return 2;
        } else {
            std::fprintf(stderr, "'uci' or 'xboard' expected\n");
        }
    }
    // End of input: a running search ends without a result, as after "quit".
    if (dialog.uci && !beenden) dialog.uci->befehl("quit");
    return 0;
}

}  // namespace halveric
