// The batch jobs' worker threads, fed through a ring of work slots: a stack
// of free slots and a ring of full ones under one lock, with a counting
// semaphore for each. The producer fills free slots; each worker takes a full
// slot, processes it and returns it. An empty slot tells a worker to end.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "search/faden.h"
#include "search/semaphor.h"

namespace halveric {

template <class Posten>
class Arbeitsring_t {
public:
    // Starts `anzahl` workers, each on a stack of `stapel` bytes, with as many slots.
    Arbeitsring_t(int anzahl, std::size_t stapel, std::function<void(Posten&)> verarbeite)
        : posten_(std::size_t(anzahl)), ende_(std::size_t(anzahl), false), voll_(std::size_t(anzahl)),
          verarbeite_(std::move(verarbeite)) {
        for (int i = 0; i < anzahl; ++i) frei_.push_back(i);
        for (int i = 0; i < anzahl; ++i) faeden_.push_back(std::make_unique<Faden_t>(stapel, [this] { arbeite(); }));
        for (int i = 0; i < anzahl; ++i) freiSignal_.freigeben();
    }
    ~Arbeitsring_t() { schliesse(); }
    Arbeitsring_t(const Arbeitsring_t&) = delete;
    Arbeitsring_t& operator=(const Arbeitsring_t&) = delete;

    // A free slot to fill; waits while every slot is taken.
    Posten& hole() {
        freiSignal_.warte();
        std::lock_guard<std::mutex> sperre(sperre_);
        const int i = frei_.back();
        frei_.pop_back();
        return posten_[std::size_t(i)];
    }
    // Hands a filled slot to the workers.
    void gib(Posten& p) {
        {
            std::lock_guard<std::mutex> sperre(sperre_);
            voll_[std::size_t(schreiben_)] = index(p);
            schreiben_ = (schreiben_ + 1) % int(voll_.size());
        }
        vollSignal_.freigeben();
    }
    // Returns a slot that was taken but not filled.
    void legeZurueck(Posten& p) { zurueck(p); }

    // Waits until every slot is free again, then ends the workers.
    void schliesse() {
        if (faeden_.empty()) return;
        const std::size_t n = posten_.size();
        for (std::size_t i = 0; i < n; ++i) freiSignal_.warte();
        {
            std::lock_guard<std::mutex> sperre(sperre_);
            for (std::size_t i = 0; i < n; ++i) {
                ende_[i] = true;
                voll_[std::size_t(schreiben_)] = int(i);
                schreiben_ = (schreiben_ + 1) % int(n);
            }
        }
        for (std::size_t i = 0; i < n; ++i) vollSignal_.freigeben();
        faeden_.clear();  // joins each worker
    }

private:
    int index(const Posten& p) const { return int(&p - posten_.data()); }

    void zurueck(Posten& p) {
        {
            std::lock_guard<std::mutex> sperre(sperre_);
            frei_.push_back(index(p));
        }
        freiSignal_.freigeben();
    }

    void arbeite() {
        for (;;) {
            vollSignal_.warte();
            int i;
            {
                std::lock_guard<std::mutex> sperre(sperre_);
                i = voll_[std::size_t(lesen_)];
                lesen_ = (lesen_ + 1) % int(voll_.size());
                if (ende_[std::size_t(i)]) return;
            }
            verarbeite_(posten_[std::size_t(i)]);
            zurueck(posten_[std::size_t(i)]);
        }
    }

    std::vector<Posten> posten_;
    std::vector<bool> ende_;
    std::vector<int> frei_;  // stack of free slots
    std::vector<int> voll_;  // ring of full slots
    int schreiben_ = 0, lesen_ = 0;
    std::mutex sperre_;
    Semaphor_t freiSignal_{0, 100};
    Semaphor_t vollSignal_{0, 100};
    std::function<void(Posten&)> verarbeite_;
    std::vector<std::unique_ptr<Faden_t>> faeden_;
};

}  // namespace halveric
