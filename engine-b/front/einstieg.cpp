#include "einstieg.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "auftraege/bestzugliste.h"
#include "auftraege/buchberechnung.h"
#include "auftraege/testpos.h"
#include "board/stellung.h"
#include "knowledge/bitbase_dump.h"
#include "knowledge/bitbase_ersteller.h"
#include "neuro/zeitkontrolle.h"
#include "search/befehlstext.h"
#include "search/optionen.h"
#include "search/sucherwahl.h"
#include "uci_ausgabe.h"
#include "uci_interface.h"
#include "uci_testausgabe.h"
#include "xboard_ausgabe.h"
#include "xboard_interface.h"

namespace halveric {

namespace {

constexpr std::size_t Zeilenlaenge = 40000;

// The batch jobs: each runs to its end without a dialogue. A switch with
// the wrong number of arguments is left to the dialogue, which names it as
// an illegal argument.
struct Stapelauftrag {
    const char* schalter;
    int argumente;  // exact argument count, 0 = any
    int (*lauf)(int argc, char** argv);
};
constexpr Stapelauftrag Stapelauftraege[] = {
    {"--CreateBitbase", 3, [](int, char** argv) { return create_bitbase(argv[2]); }},
    {"--ExplainBitbase", 3, [](int, char** argv) { return explain_bitbase(argv[2]); }},
    {"--Testpos", 3, [](int, char** argv) { return testpos(argv[2]); }},
    {"--book", 0, [](int argc, char** argv) { return buchberechnung(argc, argv); }},
    {"--CSVN", 4, [](int, char** argv) { return bestzugliste(argv[2], argv[3]); }},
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
    std::unique_ptr<XBoardInterface_t> xboard;  // in front of `uci` under xboard

    Eingabe_t& befehlsziel() { return xboard ? static_cast<Eingabe_t&>(*xboard) : *uci; }

    ~Dialog() {
        xboard.reset();  // the handlers before the channel they write to
        uci.reset();
        ausgabe.reset();
    }
};

}  // namespace

int halvericHaupt(int argc, char** argv) {
    // A GUI interrupts its engine with SIGINT (xboard does unless told
    // otherwise): in the dialogue modes it must never end the program.
    const Stapelauftrag* auftrag = stapelauftrag(argc, argv);
    if (!auftrag) std::signal(SIGINT, SIG_IGN);
    initialisiereBrett();
    if (auftrag) return auftrag->lauf(argc, argv);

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
            dialog.befehlsziel().befehl(zeile.c_str());
        } else if (wort == "uci") {
            auto ausgabe = std::make_unique<UciAusgabe_t>();
            UciAusgabe_t& uciAusgabe = *ausgabe;
            dialog.ausgabe = std::move(ausgabe);
            uciAusgabe.zeile(std::string("id name Halveric ") + Version);
            uciAusgabe.zeile(std::string("id author ") + Autor);
            schreibeOptionsliste(tabelle, uciAusgabe);
            uciAusgabe.zeile("uciok");
            dialog.uci = std::make_unique<UciInterface_t>(*sucher, tabelle, dialog.zeit, uciAusgabe, beenden);
            uciAusgabe.setzeOptionen(&dialog.uci->optionen());
        } else if (wort == "ucitest") {
            dialog.ausgabe = std::make_unique<UciTestausgabe_t>(dialog.zeit);
            dialog.uci = std::make_unique<UciInterface_t>(*sucher, tabelle, dialog.zeit, *dialog.ausgabe, beenden);
        } else if (wort == "xboard") {
            auto ausgabe = std::make_unique<XBoardAusgabe_t>();
            XBoardAusgabe_t& xboardAusgabe = *ausgabe;
            dialog.ausgabe = std::move(ausgabe);
            dialog.uci = std::make_unique<UciInterface_t>(*sucher, tabelle, dialog.zeit, xboardAusgabe, beenden);
            dialog.xboard = std::make_unique<XBoardInterface_t>(*dialog.uci, dialog.uci->optionen(), xboardAusgabe);
            xboardAusgabe.verbinde(dialog.xboard.get());
        } else {
            std::fprintf(stderr, "'uci' or 'xboard' expected\n");
        }
    }
    // End of input: a running search ends with its result, as after "stop";
    // under xboard the move the engine owes is played.
    if (dialog.xboard && !beenden)
        dialog.xboard->eingabeEnde();
    else if (dialog.uci && !beenden)
        dialog.uci->eingabeEnde();
    return 0;
}

}  // namespace halveric
