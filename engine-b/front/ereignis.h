// An auto-reset event: one wait consumes one signal, and a signal given while
// nobody waits is kept until the next wait.
#pragma once

#include <condition_variable>
#include <mutex>

namespace halveric {

class Ereignis_t {
public:
    void setze() {
        {
            std::lock_guard<std::mutex> sperre(mutex_);
            gesetzt_ = true;
        }
        bedingung_.notify_one();
    }

    void warte() {
        std::unique_lock<std::mutex> sperre(mutex_);
        bedingung_.wait(sperre, [this] { return gesetzt_; });
        gesetzt_ = false;
    }

private:
    std::mutex mutex_;
    std::condition_variable bedingung_;
    bool gesetzt_ = false;
};

}  // namespace halveric
