#include "uci_interface.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "buchbefehl.h"
#include "uci_ausgabe.h"
#include "zeitbefehl.h"
#include "board/angriffe.h"
#include "board/perft.h"
#include "board/spielende.h"
#include "board/zugtext.h"
#include "knowledge/lernspeicher.h"
#include "neuro/iterationsstatistik.h"
#include "neuro/zeitkontrolle.h"
#include "neuro/zeitnetz_trainer.h"
#include "search/ausgabe.h"
#include "search/befehlstext.h"
#include "search/sucher.h"

namespace halveric {

namespace {

// perft recursion stays bounded whatever depth is asked for.
constexpr std::int32_t HoechstePerftTiefe = 64;
constexpr std::int32_t HoechstePerftTabelleMiB = 1000;

// The move token as "position ... moves" takes it: at most 5 characters, the
// fifth only if it is a letter; "O-O" stays 3 characters unless it is "O-O-O".
std::string zugWort(const char*& p) {
    const char* anfang = p;
    while (*p && !istLeerzeichen(*p)) ++p;
    std::string wort(anfang, std::size_t(p - anfang));
    std::string genommen = wort.substr(0, 4);
    if (wort.size() > 4 && std::isalpha(static_cast<unsigned char>(wort[4]))) genommen += wort[4];
    if (wort.rfind("O-O", 0) == 0 && wort.rfind("O-O-O", 0) != 0) genommen = "O-O";
    return genommen;
}

std::string formatiereZahl(const char* format, auto... werte) {
    char puffer[160];
    std::snprintf(puffer, sizeof puffer, format, werte...);
    std::string text = puffer;
    quetscheLeerzeichen(text);
    return text;
}

}  // namespace

UciInterface_t::UciInterface_t(Sucher_t& sucher, const Option_t* tabelle, Zeitkontrolle_t& zeit, Ausgabe_t& ausgabe,
                               std::atomic<bool>& beenden)
    : optionen_(tabelle),
      sucher_(sucher),
      zeit_(zeit),
      ausgabe_(ausgabe),
      beenden_(beenden),
      schlange_([this](const std::string& zeile, std::uint32_t stopsVorher) { fuehreAus(zeile.c_str(), stopsVorher); }) {
    setzeGrundstellungMitHistorie(stellung_);
    berechneInfo(stellung_, info_);
    // The default table exists before the first "go", also for a GUI that never asks "isready".
    sucher_.ruesteVor(&optionen_);
}

UciInterface_t::~UciInterface_t() {
    // Nothing may still run on this object or write to the channel once it is gone.
    schlange_.verwirf();
    nimmVorweg("stop");
    schlange_.warteBisLeer();
    sucher_.stop();
}

void UciInterface_t::befehl(const char* zeile) {
    const std::string wort = erstesWort(zeile);
    if (schlange_.beschaeftigt()) {
        nimmVorweg(wort);
        if (wort == "isready") return;  // answered already
        if (wort == "quit") {
            // The waiting command ends with the stopped search; nothing after it starts.
            schlange_.verwirf();
            schlange_.warteBisLeer();
            quit();
            return;
        }
        schlange_.stelleAn(zeile, stopsGelesen_);
        return;
    }
    if (wort == "perft" || ((wort == "position" || wort == "go") && sucher_.sucht())) {
        schlange_.stelleAn(zeile, stopsGelesen_);
        return;
    }
    fuehreAus(zeile, stopsGelesen_);
}

void UciInterface_t::nimmVorweg(const std::string& wort) {
    if (wort == "isready") {
        ausgabe_.zeile("readyok");
    } else if (wort == "ponderhit") {
        // The time check of "ponderhit" follows when the line's turn comes.
        sucher_.pondernBeenden();
    } else if (wort == "stop" || wort == "quit") {
        if (wort == "quit") {
            ausgabe_.stummSchalten();
            beenden_ = true;
        }
        ++stopsGelesen_;
        perftAbbruch_ = true;
        sucher_.stopAnfordern();
    }
}

void UciInterface_t::eingabeEnde() {
    // Searches end as after "stop", also those still waiting; counts run to their end.
    eingabeZuEnde_ = true;
    sucher_.stopAnfordern();
    schlange_.warteBisLeer();
    sucher_.stop();
    befehl("quit");
}

void UciInterface_t::fuehreAus(const char* zeile, std::uint32_t stopsVorher) {
    const std::string wort = erstesWort(zeile);
    if (wort == "debug") {
        debug_ = std::strstr(zeile, "on") != nullptr;
    } else if (wort == "isready") {
        // A GUI waits for "readyok" (after its "setoption" lines, and after
        // "ucinewgame") before it starts a clock: the set-up belongs here, not to "go".
        sucher_.ruesteVor(&optionen_);
        ausgabe_.zeile("readyok");
    } else if (wort == "ucinewgame") {
        sucher_.ruesteVor(&optionen_);
    } else if (wort == "setoption") {
        const int option = optionen_.setoption(ueberspringeLeerzeichen(zeile));
        // In debug mode the value in force is echoed, so a GUI user can see what a line did.
        if (debug_ && option >= 0 && ausgabe_.meldetOptionswerte())
            ausgabe_.zeile(std::string("info string option ") + optionen_.option(option).name + " = " +
                           optionen_.text(option));
    } else if (wort == "position") {
        position(zeile);
    } else if (wort == "go") {
        go(zeile);
        // A "stop" read after this "go", or the end of the input, ends its search at once: it still answers.
        if (stopsGelesen_ != stopsVorher || eingabeZuEnde_) sucher_.stopAnfordern();
    } else if (wort == "stop") {
        sucher_.stop();
    } else if (wort == "ponderhit") {
        sucher_.ponderhit();
    } else if (wort == "quit") {
        quit();
    } else if (wort == "perft") {
        perft(zeile, stopsVorher);
    } else if (wort == "time") {
        zeitBefehl(trainer_, zeile);
    } else if (wort == "book") {
        buchBefehl(lernspeicher_, zeile, ausgabe_);
    }
    // Unknown commands are ignored.
}

void UciInterface_t::quit() {
    ausgabe_.stummSchalten();
    beenden_ = true;
    sucher_.stop();
}

void UciInterface_t::verwirfStellung(const char* grund) {
    stellungBekannt_ = false;
    ausgabe_.meldung(std::string("position refused: ") + grund);
}

void UciInterface_t::position(const char* zeile) {
    sucher_.warteBisUntaetig();
    const char* rest = ueberspringeLeerzeichen(ueberspringeLeerzeichen(zeile) + std::strlen("position"));
    const char* zuege = std::strstr(zeile, "moves");
    letzterZugSchlag_ = false;
    stellungBekannt_ = true;
    if (std::strncmp(rest, "startpos", 8) == 0) {
        setzeGrundstellungMitHistorie(stellung_);
    } else if (std::strncmp(rest, "Chess960", 8) == 0) {
        std::int64_t nummer;
        if (!leseZahl(rest + 8, nummer)) {
            ausgabe_.fehler("'position Chess960' without number", nullptr);
            verwirfStellung("'position Chess960' without number");
            return;
        }
        // Taken as an unsigned 32-bit number, so a negative one wraps.
        setzeChess960(stellung_, unsigned(nummer));
    } else if (const char* fen = nach(zeile, "fen")) {
        fen = ueberspringeLeerzeichen(fen);
        std::string fenText = zuege ? std::string(fen, std::size_t(std::max<std::ptrdiff_t>(zuege - fen, 0))) : fen;
        schneideLeerzeichenAmEnde(fenText);
        if (!leseFenMitZaehlern(stellung_, fenText.c_str())) {
            setzeGrundstellungMitHistorie(stellung_);
            berechneInfo(stellung_, info_);
            ausgabe_.fehler("position: Illegal FEN string: ", fenText.c_str());
            verwirfStellung(("illegal FEN string: " + fenText).c_str());
            return;  // the moves belong to the rejected position
        }
    } else {
        ausgabe_.fehler("'position' without 'startpos' and without 'fen'", rest);
        verwirfStellung("'position' without 'startpos' and without 'fen'");
        return;
    }
    berechneInfo(stellung_, info_);
    if (!zuege) return;
    for (const char* p = ueberspringeLeerzeichen(zuege + 5); *p; p = ueberspringeLeerzeichen(p)) {
        const char* anfang = p;
        std::string wort = zugWort(p);
        const Zug_t zug = textZuZug(stellung_, wort.c_str());
        const bool schlag = istSchlag(stellung_, zug);
        if (!macheSpielzug(stellung_, info_, zug)) {
            std::string token(anfang, std::size_t(p - anfang));
            ausgabe_.fehler("position: illegal move: ", token.c_str());
            return;
        }
        letzterZugSchlag_ = schlag;
    }
}

void UciInterface_t::go(const char* zeile) {
    sucher_.warteBisUntaetig();
    GoParameter_t p;
    const bool weiss = stellung_.amZug == Weiss;
    if (const char* t = nach(zeile, weiss ? "wtime" : "btime"); t && *t) leseZahl(t + 1, p.restzeit);
    if (const char* t = nach(zeile, weiss ? "winc" : "binc")) leseZahl(t, p.inkrement);
    if (const char* t = nach(zeile, "movestogo")) leseZahl32(t, p.zuegeBisKontrolle);
    if (const char* t = nach(zeile, "depth")) leseZahl32(t, p.tiefe);
    if (const char* t = nach(zeile, "nodes")) leseZahl(t, p.knoten);
    if (const char* t = nach(zeile, "mate")) leseZahl32(t, p.matt);
    if (const char* t = nach(zeile, "movetime")) leseZahl(t, p.zugzeit);
    p.unendlich = std::strstr(zeile, "infinite") != nullptr;
    p.wurzelNachSchlag = letzterZugSchlag_;
    zeit_.zuteilen(p);

    ZugEintrag_t wurzel[MaxZuege];
    ZugEintrag_t* wurzelEnde = nullptr;
    if (const char* t = nach(zeile, "searchmoves"))
        wurzelEnde = wurzelzuege(info_, stellung_, t, false, wurzel);
    else if (const char* t = nach(zeile, "excludemoves"))
        wurzelEnde = wurzelzuege(info_, stellung_, t, true, wurzel);
    // A list that names no legal move would leave nothing to play: search everything then.
    bool mitListe = wurzelEnde && wurzelEnde != wurzel;
    if (!stellungBekannt_) {
        // No position the GUI sent: an empty move list, so the answer is "bestmove 0000".
        ausgabe_.meldung("no position to search: the last 'position' command was refused");
        wurzelEnde = wurzel;
        mitListe = true;
    }

    unsigned flags = (std::strstr(zeile, "ponder") ? SucheMitPonder : 0u) | (p.unendlich ? SucheUnendlich : 0u) |
                     (debug_ ? SucheMitDebug : 0u);
    sucher_.go(mitListe ? wurzel : nullptr, mitListe ? wurzelEnde : nullptr, flags, stellung_, &optionen_, &zeit_,
               &ausgabe_);
}

void UciInterface_t::perft(const char* zeile, std::uint32_t stopsVorher) {
    std::int32_t tiefe;
    const char* t = nach(zeile, "depth");
    if (!t || !leseZahl32(t, tiefe)) {
        ausgabe_.fehler("perft without depth", nullptr);
        return;
    }
    tiefe = std::min(tiefe, HoechstePerftTiefe);
    std::int32_t mib = 0;
    if (const char* h = nach(zeile, "Hash")) leseZahl32(h, mib);
    const std::size_t bytes = std::size_t(std::clamp(mib, 0, HoechstePerftTabelleMiB)) << 20;

    const std::int64_t start = jetztMs();
    std::uint64_t knoten = 0;
    perftAbbruch_ = false;
    if (stopsGelesen_ != stopsVorher) {
        perftAbbruch_ = true;
    } else if (std::strstr(zeile, "divide")) {
        knoten = perftDivide(
            stellung_, info_, tiefe, bytes,
            [&](Zug_t z, std::uint64_t n, double ms) {
                ausgabe_.zeile(formatiereZahl("info move %s depth %d time %16.0f nodes %16.0f",
                                              zugText(stellung_, z, uciRochadeschrift(&optionen_)).c_str(),
                                              tiefe - 1, ms, double(n)));
            },
            &perftAbbruch_);
    } else {
        PerftTabelle tabelle(bytes);
        knoten = halveric::perft(&tabelle, stellung_, info_, tiefe, &perftAbbruch_);
    }
    // A stopped count is partial: no total then.
    if (perftAbbruch_) {
        ausgabe_.meldung("perft stopped");
        return;
    }
    ausgabe_.zeile(formatiereZahl("info depth %d time %16.0f nodes %16.0f", tiefe, double(jetztMs() - start),
                                  double(knoten)));
}

}  // namespace halveric
