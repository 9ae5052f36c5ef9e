// The UCI command interpreter. It keeps the current position and the option
// values, and starts, stops and feeds the searcher.
#pragma once

#include <atomic>
#include <memory>

#include "befehlsschlange.h"
#include "board/stellung.h"
#include "eingabe.h"
#include "search/optionen.h"

namespace halveric {

class Ausgabe_t;
class Sucher_t;
struct Zeitkontrolle_t;
class ZeitnetzTrainer_t;
struct Lernspeicher_t;

// Commands are taken from one thread at a time. A command that has to wait
// ("position" or "go" while a search runs, and "perft") runs on a thread of
// its own, and so does every later one, in order, while it waits; meanwhile
// "stop", "ponderhit", "isready" and "quit" still act at once.
class UciInterface_t : public Eingabe_t {
public:
    // `beenden` is the program's quit flag, set by "quit".
    UciInterface_t(Sucher_t& sucher, const Option_t* tabelle, Zeitkontrolle_t& zeit, Ausgabe_t& ausgabe,
                   std::atomic<bool>& beenden);
    ~UciInterface_t() override;

    // Never waits behind an earlier command; "quit" returns once it is done.
    void befehl(const char* zeile) override;
    // The end of the input: a running search ends as after "stop", with its
    // result, and so do the searches still waiting; a count runs to its end;
    // then everything ends as after "quit".
    void eingabeEnde();

    Optionen_t& optionen() { return optionen_; }
    const Stellung_t& stellung() const { return stellung_; }

private:
    // `stopsVorher`: how many "stop" and "quit" lines had been read when this one was.
    void fuehreAus(const char* zeile, std::uint32_t stopsVorher);
    // What "stop", "ponderhit", "isready" and "quit" do at once while earlier commands wait.
    void nimmVorweg(const std::string& wort);
    void position(const char* zeile);
    void verwirfStellung(const char* grund);
    void go(const char* zeile);
    void perft(const char* zeile, std::uint32_t stopsVorher);
    void quit();

    Optionen_t optionen_;
    Stellung_t stellung_;
    Stellungsinfo_t info_;
    Sucher_t& sucher_;
    Zeitkontrolle_t& zeit_;
    Ausgabe_t& ausgabe_;
    std::atomic<bool>& beenden_;
    bool debug_ = false;
    bool letzterZugSchlag_ = false;  // the last move of the "position" command captured
    // False after a "position" command that was refused: the engine does not
    // know the position the GUI means, and "go" searches nothing.
    bool stellungBekannt_ = true;
    // A "stop" or "quit" read after a "go" or "perft" line ends that search or
    // count, even when it had to wait to begin.
    std::atomic<std::uint32_t> stopsGelesen_{0};
    std::atomic<bool> perftAbbruch_{false};
    std::atomic<bool> eingabeZuEnde_{false};
    std::unique_ptr<Lernspeicher_t> lernspeicher_;  // made by the first "book" command that needs it
    std::unique_ptr<ZeitnetzTrainer_t> trainer_;  // made by the first "time" command that needs it
    Befehlsschlange_t schlange_;  // last: its thread runs commands on the members above
};

}  // namespace halveric
