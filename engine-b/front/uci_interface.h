// The UCI command interpreter. It keeps the current position and the option
// values, and starts, stops and feeds the searcher.
#pragma once

#include <atomic>
#include <memory>

#include "board/stellung.h"
#include "eingabe.h"
#include "optionen.h"

namespace halveric {

class Ausgabe_t;
class Sucher_t;
struct Zeitkontrolle_t;
class ZeitnetzTrainer_t;
struct Lernspeicher_t;

class UciInterface_t : public Eingabe_t {
public:
    // `beenden` is the program's quit flag, set by "quit".
    UciInterface_t(Sucher_t& sucher, const Option_t* tabelle, Zeitkontrolle_t& zeit, Ausgabe_t& ausgabe,
                   std::atomic<bool>& beenden);
    ~UciInterface_t() override;

    void befehl(const char* zeile) override;

    Optionen_t& optionen() { return optionen_; }
    const Stellung_t& stellung() const { return stellung_; }

private:
    void position(const char* zeile);
    void go(const char* zeile);
    void perft(const char* zeile);
    void quit();

    Optionen_t optionen_;
    Stellung_t stellung_;
    Stellungsinfo_t info_;
    Sucher_t& sucher_;
    Zeitkontrolle_t& zeit_;
    Ausgabe_t& ausgabe_;
    std::atomic<bool>& beenden_;
    bool debug_ = false;
    bool letzterZugSchlag_ = false;
    std::unique_ptr<Lernspeicher_t> lernspeicher_;  // made by the first "book" command that needs it
    std::unique_ptr<ZeitnetzTrainer_t> trainer_;  // made by the first "time" command that needs it  // the last move of the "position" command captured
};

}  // namespace halveric
