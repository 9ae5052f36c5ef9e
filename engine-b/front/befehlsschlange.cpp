/*
 * A single worker thread takes lines from a deque under one mutex and runs the callback with the
 * lock released. neueZeile_ wakes the worker, and leer_ wakes whoever waits for the queue to
 * drain. laeuft_ covers the time between taking a line and finishing it, so beschaeftigt and
 * warteBisLeer count a running line as pending.
 */
#include "befehlsschlange.h"

namespace halveric {

// faden_ is the last member, so the thread starts only after every other member is initialised.
Befehlsschlange_t::Befehlsschlange_t(Ausfuehren ausfuehren)
    : ausfuehren_(std::move(ausfuehren)), faden_([this] { rumpf(); }) {}

Befehlsschlange_t::~Befehlsschlange_t() {
    {
        std::lock_guard<std::mutex> sperre(sperre_);
        zeilen_.clear();
        // Set under the lock so the worker sees it at its next wait check. A running line still
        // finishes before join returns.
        ende_ = true;
    }
    neueZeile_.notify_one();
    faden_.join();
}

bool Befehlsschlange_t::beschaeftigt() const {
    std::lock_guard<std::mutex> sperre(sperre_);
    return laeuft_ || !zeilen_.empty();
}

void Befehlsschlange_t::stelleAn(std::string zeile, std::uint32_t marke) {
    {
        std::lock_guard<std::mutex> sperre(sperre_);
        zeilen_.push_back({std::move(zeile), marke});
    }
    neueZeile_.notify_one();
}

void Befehlsschlange_t::verwirf() {
    std::lock_guard<std::mutex> sperre(sperre_);
    zeilen_.clear();
    // When a line is running, the worker sends this notification after it finishes.
    if (!laeuft_) leer_.notify_all();
}

void Befehlsschlange_t::warteBisLeer() {
    std::unique_lock<std::mutex> sperre(sperre_);
    leer_.wait(sperre, [this] { return !laeuft_ && zeilen_.empty(); });
}

void Befehlsschlange_t::rumpf() {
    std::unique_lock<std::mutex> sperre(sperre_);
    for (;;) {
        neueZeile_.wait(sperre, [this] { return ende_ || !zeilen_.empty(); });
        if (ende_) return;
        const Auftrag auftrag = std::move(zeilen_.front());
        zeilen_.pop_front();
        laeuft_ = true;
        // The lock is released during the callback so that stelleAn and verwirf never wait for a
        // running line.
        sperre.unlock();
        ausfuehren_(auftrag.zeile, auftrag.marke);
        sperre.lock();
        laeuft_ = false;
        // Waiters wake only once nothing is running and nothing is queued.
        if (zeilen_.empty()) leer_.notify_all();
    }
}

}  // namespace halveric
