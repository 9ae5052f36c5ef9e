// The searcher: one thread that waits for search jobs. "go" hands a job over
// through counting semaphores; the command thread touches a running search
// only through the stop and pondering flags.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/stellung.h"
#include "faden.h"
#include "semaphor.h"

namespace halveric {

class Ausgabe_t;
class Optionen_t;
struct Zeitkontrolle_t;

// Flags of a search job. An infinite search keeps its result until "stop".
enum : unsigned { SucheMitPonder = 1u << 0, SucheUnendlich = 1u << 1, SucheMitDebug = 1u << 2, SucheImAufrufer = 1u << 7 };

class Sucher_t {
public:
    Sucher_t();
    virtual ~Sucher_t();
    Sucher_t(const Sucher_t&) = delete;
    Sucher_t& operator=(const Sucher_t&) = delete;

    // Starts a search of `st`. With `wurzel` (may be empty) only those root
    // moves are searched, else every legal move. Returns once the search
    // thread has taken the job (or, with SucheImAufrufer, when it is done).
    void go(const ZugEintrag_t* wurzel, const ZugEintrag_t* wurzelEnde, unsigned flags, const Stellung_t& st,
            Optionen_t* optionen, Zeitkontrolle_t* zeit, Ausgabe_t* ausgabe);
    // Asks a running search to end and waits until its result is written.
    void stop();
    // Asks a running search to end (as "stop" does) without waiting for it.
    void stopAnfordern();
    // True from "go" until the search's result is written.
    bool sucht() const { return sucht_.load(); }
    // The pondered move was played.
    virtual void ponderhit();
    // Only the pondering ends; safe while another thread starts a search.
    void pondernBeenden() { pondern_ = false; }
    // Returns once no search runs.
    void warteBisUntaetig();
    // Does the set-up that the options ask for (the table's size, ...) now,
    // while no search runs, so that the next search's clock does not pay for
    // it. Does nothing while a search runs: that search's successor sets up.
    void ruesteVor(Optionen_t* optionen);

protected:
    // The whole search of one job, ending with the result on the output channel.
    virtual void suche() = 0;
    // The set-up part of a search start; called only while no search runs.
    virtual void richteEin(Optionen_t&) {}
    // Every concrete searcher calls this first in its destructor, so that the
    // thread never runs into a half-destroyed object.
    void beende();

    Stellung_t stellung_{};
    Optionen_t* optionen_ = nullptr;
    Zeitkontrolle_t* zeit_ = nullptr;
    Ausgabe_t* ausgabe_ = nullptr;
    ZugEintrag_t wurzelzuege_[MaxZuege] = {};
    int wurzelAnzahl_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> pondern_{false};
    std::atomic<bool> debug_{false};
    std::atomic<bool> unendlich_{false};
    std::atomic<bool> wurzelVorgegeben_{false};

private:
    void threadRumpf();

    Semaphor_t auftrag_{0, 100};
    Semaphor_t angenommen_{0, 100};
    Semaphor_t untaetig_{1, 100};
    std::atomic<bool> ende_{false};
    std::atomic<bool> sucht_{false};
    Faden_t faden_;
};

}  // namespace halveric
