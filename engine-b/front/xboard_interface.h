// The xboard translator. It keeps its own record of the game and turns each
// xboard command into UCI command lines, which its queue hands to the UCI
// interpreter one after the other; it never drives the searcher itself. The
// searcher's result comes back through the xboard output channel, which lets
// the translator play the move, check for the end of the game, offer a draw,
// resign, answer a delayed "ping" and start pondering.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "board/stellung.h"
#include "eingabe.h"
#include "xboard_uci_queue.h"
#include "xboard_zeitplan.h"

namespace halveric {

class Optionen_t;
class XBoardAusgabe_t;

class XBoardInterface_t : public Eingabe_t {
public:
    // `uci` receives the UCI lines; `optionen` are its option values.
    XBoardInterface_t(Eingabe_t& uci, const Optionen_t& optionen, XBoardAusgabe_t& ausgabe);
    ~XBoardInterface_t() override;

    void befehl(const char* zeile) override;

    // Standard input has ended: a search for the engine's own move ends as on
    // "?" (its move is still played), any other search ends silently, and the
    // UCI side is told to quit. Returns once all of that is done.
    void eingabeEnde();

    // The searcher's result, from the output channel on the search thread.
    void suchergebnis(const Stellung_t& st, Zug_t besterZug, Zug_t ponderZug);

private:
    using Befehl = void (XBoardInterface_t::*)(const char* zeile, const char* rest);
    struct Eintrag {
        const char* wort;
        Befehl befehl;
    };
    static const Eintrag Befehle[];

    // Each command: the whole line and the text after the command word.
    void protover(const char*, const char* rest);
    void leerzeile(const char*, const char*);
    void nichts(const char*, const char*) {}
    void neu(const char*, const char*);
    void variante(const char* zeile, const char*);
    void quit(const char*, const char*);
    void force(const char*, const char*);
    void go(const char*, const char*);
    void playother(const char*, const char*);
    void level(const char* zeile, const char* rest);
    void st(const char*, const char* rest);
    void sd(const char*, const char* rest);
    void uhr(const char*, const char* rest);
    void usermove(const char*, const char* rest);
    void jetztZiehen(const char*, const char*);
    void ping(const char* zeile, const char*);
    void draw(const char*, const char*);
    void result(const char*, const char*);
    void setboard(const char*, const char* rest);
    void hint(const char*, const char*);
    void einenZurueck(const char*, const char*);
    void zweiZurueck(const char*, const char*);
    void hard(const char*, const char*);
    void easy(const char*, const char*);
    void post(const char*, const char*);
    void nopost(const char*, const char*);
    void analyze(const char*, const char*);
    void verlasseAnalyse(const char*, const char*);
    void analysestatus(const char*, const char*);
    void memory(const char*, const char* rest);
    void cores(const char*, const char* rest);

    void sende(const std::string& uciZeile) { queue_.poste(uciZeile, XboardUciQueue_t::UciBefehl); }
    void melde(const char* art, const std::string& argument) { queue_.poste(art, XboardUciQueue_t::Fehler, argument); }
    // A line of the translator's own: written at once while a search result is
    // handled (it belongs after that "move"), else queued behind the UCI lines
    // posted before it, so that no stop sequence in flight can mute it.
    void schreibe(const std::string& zeile);
    // Tells the UCI side to quit; the caller waits for the queue outside the lock.
    void beendeUci(bool stumm);
    void leseEinstellungen();

    void setzeSpielZurueck();
    void stopSequenz();
    void gibPongsFrei();
    std::string positionszeile(Zug_t ponder) const;
    void denke(Zug_t ponder);
    void starteAnalyse();
    bool spielende();
    void remisangebot();
    bool aufgeben();
    void loescheWerte();
    void nachspielen();
    void nimmZurueck(std::size_t zeichen);
    std::int64_t halbzuege() const { return std::int64_t(zugliste_.size() / 6); }
    std::string guiZugText(Zug_t zug) const;
    int legaleZuege();
    int option(int index, int vorgabe) const;

    std::mutex sperre_;  // every command and every search result is handled under it
    const Optionen_t& optionen_;
    XBoardAusgabe_t& ausgabe_;
    XboardUciQueue_t queue_;

    // The game record.
    Stellung_t spiel_{};
    Stellungsinfo_t info_{};
    std::string basis_ = "startpos";  // or "fen " and the FEN
    std::string zugliste_;            // every move since the base, padded to 6 characters
    Zug_t erwarteterZug_ = 0;         // the ponder move of the engine's last result

    Zeitplan_t zeitplan_ = standardZeitplan();
    std::int64_t uhr_ = 300000;         // the engine's clock, milliseconds
    std::int64_t zeitstempel_ = 0;      // of the last "usermove" or "go"
    std::int64_t festeZugzeit_ = -1;    // "st", milliseconds; -1 = none
    std::int32_t festeTiefe_ = -1;      // "sd"; -1 = none

    bool erzwungen_ = false;    // force mode
    bool analyse_ = false;
    bool ponderErlaubt_ = false;  // "hard"
    bool pondert_ = false;
    bool denktSelbst_ = false;  // a search for the engine's own move runs
    bool endet_ = false;        // "quit" or the end of input: no new search
    bool imErgebnis_ = false;   // a search result is being handled
    bool chess960Partie_ = false;  // "variant fischerandom" since the last "new"
    std::vector<std::string> verzoegertePongs_;  // answered after the engine's move
    std::int32_t protokoll_ = 1;

    // Draw offers and resignation.
    int werte_[4] = {};
    int anzahlWerte_ = 0;
    std::int32_t remisZaehler_ = 0;
    bool gegnerBietetRemis_ = false;
    bool weissZuletzt_ = false;
};

}  // namespace halveric
