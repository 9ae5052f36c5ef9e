// A counting semaphore with a maximum count, on the standard library.
#pragma once

#include <condition_variable>
#include <mutex>

namespace halveric {

class Semaphor_t {
public:
    Semaphor_t(int anfang, int hoechstens) : zaehler_(anfang), hoechstens_(hoechstens) {}

    void warte() {
        std::unique_lock<std::mutex> sperre(mutex_);
        bedingung_.wait(sperre, [this] { return zaehler_ > 0; });
        --zaehler_;
    }

    // Takes a count only if one is free at once.
    bool versuche() {
        std::lock_guard<std::mutex> sperre(mutex_);
        if (zaehler_ == 0) return false;
        --zaehler_;
        return true;
    }

    // Releases one count; a release beyond the maximum is dropped.
    void freigeben() {
        {
            std::lock_guard<std::mutex> sperre(mutex_);
            if (zaehler_ >= hoechstens_) return;
            ++zaehler_;
        }
        bedingung_.notify_one();
    }

private:
    std::mutex mutex_;
    std::condition_variable bedingung_;
    int zaehler_;
    const int hoechstens_;
};

}  // namespace halveric
