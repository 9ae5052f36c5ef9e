// A thread with a given stack size, on POSIX threads: the searchers run on
// threads of a fixed, known stack rather than the platform default.
#pragma once

#include <cstddef>
#include <functional>

#include <pthread.h>

namespace halveric {

// The stack of every search thread (the recursion stays below 100 plies).
inline constexpr std::size_t SuchStapel = 1024000;

class Faden_t {
public:
    // Starts `rumpf` at once on a new thread with a stack of `stapel` bytes.
    Faden_t(std::size_t stapel, std::function<void()> rumpf);
    // Waits for the thread to end.
    ~Faden_t();
    Faden_t(const Faden_t&) = delete;
    Faden_t& operator=(const Faden_t&) = delete;

    void warteAufEnde();

private:
    static void* start(void* selbst);

    std::function<void()> rumpf_;
    pthread_t faden_{};
    bool laeuft_ = false;
};

}  // namespace halveric
