/*
 * Reports the calculation's progress on standard error. The constructor starts a reporter thread
 * that wakes at each interval and writes one line while it holds the mutex. Workers set the tree
 * counts and register each search between beginne and ende under the same mutex, so the reporter
 * sees consistent numbers. The destructor sets the stop flag, wakes the thread and joins it.
 */
#include "buchfortschritt.h"

#include <cstdio>

#include "search/suche.h"

namespace halveric {

Buchfortschritt_t::Buchfortschritt_t(std::chrono::milliseconds abstand) {
    // The thread starts in the constructor body, after every other member has been initialised.
    faden_ = std::thread([this, abstand] {
        // wait_for with a predicate returns false on timeout, which leads to one report, and true
        // once aus_ is set, which ends the loop. berichte runs with the lock held.
        std::unique_lock<std::mutex> sperre(sperre_);
        while (!wecker_.wait_for(sperre, abstand, [this] { return aus_; })) berichte();
    });
}

Buchfortschritt_t::~Buchfortschritt_t() {
    {
        std::lock_guard<std::mutex> sperre(sperre_);
        // Setting the flag under the lock means the reporter cannot check it, miss the change and
        // then sleep a full interval.
        aus_ = true;
    }
    wecker_.notify_all();
    faden_.join();
}

void Buchfortschritt_t::neuerZyklus() {
    std::lock_guard<std::mutex> sperre(sperre_);
    ++zyklus_;
}

void Buchfortschritt_t::baum(std::size_t knoten, std::size_t wartend) {
    std::lock_guard<std::mutex> sperre(sperre_);
    knoten_ = knoten;
    wartend_ = wartend;
}

void Buchfortschritt_t::beginne(const Suche_t& suche, const std::string& fen) {
    std::lock_guard<std::mutex> sperre(sperre_);
    // Searches are keyed by address, one entry each; calling beginne again on the same search
    // replaces its entry.
    laeufe_[&suche] = {fen, std::chrono::steady_clock::now()};
}

void Buchfortschritt_t::ende(const Suche_t& suche) {
    std::lock_guard<std::mutex> sperre(sperre_);
    // The finished search's nodes move into the running total before its entry goes, so the
    // reported sum keeps them.
    fertigeKnoten_ += suche.knoten();
    laeufe_.erase(&suche);
}

// Under the lock. A registered search is alive, and its node counters may
// be read while it runs (the calculation's searches use one thread each, so
// their list of threads never changes).
void Buchfortschritt_t::berichte() {
    std::uint64_t knoten = fertigeKnoten_;
    const std::pair<const Suche_t* const, Lauf>* aeltester = nullptr;
    for (const auto& lauf : laeufe_) {
        knoten += lauf.first->knoten();
        // The oldest run is the one with the earliest start time.
        if (!aeltester || lauf.second.beginn < aeltester->second.beginn) aeltester = &lauf;
    }
    char kopf[200];
    // snprintf cuts the header to the 200-byte buffer if it is longer.
    std::snprintf(kopf, sizeof kopf, "--book progress: cycle %d, %zu positions, %zu queued, %zu searching, %llu nodes so far",
                  zyklus_, knoten_, wartend_, laeufe_.size(), static_cast<unsigned long long>(knoten));
    std::string zeile = kopf;
    if (aeltester) {
        const auto dauer = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() -
                                                                            aeltester->second.beginn);
        char lauf[100];
        std::snprintf(lauf, sizeof lauf, " for %lld s, %llu nodes", static_cast<long long>(dauer.count()),
                      static_cast<unsigned long long>(aeltester->first->knoten()));
        zeile += "; searching " + aeltester->second.fen + lauf;
    }
    zeile += '\n';
    // One write, so that the line stays whole among the workers' lines.
    std::fwrite(zeile.data(), 1, zeile.size(), stderr);
    std::fflush(stderr);
}

}  // namespace halveric
