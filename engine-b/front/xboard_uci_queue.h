// The queue between the xboard translator and the UCI interpreter. The
// translator posts UCI command lines, output lines and error reports; one
// worker thread carries them out in the order they were posted, so that the
// input thread never waits while a UCI command waits for the searcher.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "ereignis.h"
#include "search/faden.h"

namespace halveric {

class Ausgabe_t;
class Eingabe_t;

class XboardUciQueue_t {
public:
    enum Art : std::int32_t {
        UciBefehl = 0,  // handed to the UCI interpreter
        Zeile = 1,      // written through the output channel
        Fehler = 2,     // the output channel's error report: kind text and argument
    };

    static constexpr int AnzahlSlots = 64;
    static constexpr std::size_t Stapel = 100000;

    XboardUciQueue_t(Eingabe_t& uci, Ausgabe_t& ausgabe);
    // Carries out everything already posted, then ends the worker.
    ~XboardUciQueue_t();
    XboardUciQueue_t(const XboardUciQueue_t&) = delete;
    XboardUciQueue_t& operator=(const XboardUciQueue_t&) = delete;

    // Queues a message; false (and nothing queued) once the queue is closing.
    // Never waits: a message that no free slot can hold goes to an overflow
    // list, which keeps the order.
    bool poste(std::string_view text, Art art, std::string_view zweiterText = {});

    // Returns once the worker has carried out every message posted before the call.
    void warteBisErledigt();

private:
    struct Slot {
        std::uint32_t kapazitaet = 0;
        std::int32_t art = 0;
        std::uint8_t belegt = 0;
        std::unique_ptr<char[]> puffer;
    };
    struct Nachricht {
        std::int32_t art;
        std::string text;
        std::string zweiterText;
    };

    void arbeite();
    void fuehreAus(std::int32_t art, const char* text, const char* zweiterText);

    Eingabe_t& uci_;
    Ausgabe_t& ausgabe_;

    std::mutex sperre_;
    Slot slots_[AnzahlSlots];
    Slot* ring_[AnzahlSlots] = {};
    std::uint32_t schreibIndex_ = 0;
    std::uint32_t leseIndex_ = 0;
    std::deque<Nachricht> ueberlauf_;
    std::uint64_t gepostet_ = 0;
    std::uint64_t erledigt_ = 0;
    std::condition_variable erledigtSignal_;

    bool schliesst_ = false;
    Ereignis_t neueNachricht_;
    Faden_t arbeiter_;  // last: starts once everything above exists
};

}  // namespace halveric
