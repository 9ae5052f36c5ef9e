/*
 * Runs a stored function on a POSIX thread with a chosen stack size; the static start trampoline
 * calls it, and destruction joins the thread unless warteAufEnde already did.
 */
#include "faden.h"

#include <cstdio>
#include <cstdlib>

namespace halveric {

Faden_t::Faden_t(std::size_t stapel, std::function<void()> rumpf) : rumpf_(std::move(rumpf)) {
    pthread_attr_t attribute;
    pthread_attr_init(&attribute);
    pthread_attr_setstacksize(&attribute, stapel);
    const int fehler = pthread_create(&faden_, &attribute, &Faden_t::start, this);
    pthread_attr_destroy(&attribute);
    if (fehler) {
        // Without its thread a searcher could never answer; there is no way on.
        std::fprintf(stderr, "cannot start a search thread (error %d)\n", fehler);
        std::abort();
    }
    laeuft_ = true;
}

Faden_t::~Faden_t() { warteAufEnde(); }

void Faden_t::warteAufEnde() {
    if (!laeuft_) return;
    // laeuft_ keeps a thread from being joined twice, which pthread_join does not permit.
    pthread_join(faden_, nullptr);
    laeuft_ = false;
}

void* Faden_t::start(void* selbst) {
    static_cast<Faden_t*>(selbst)->rumpf_();
    return nullptr;
}

}  // namespace halveric
