// Command lines that have to wait (for a running search, or for a long
// count) run here, one after the other in the order they came, on a thread of
// their own; the caller meanwhile goes on reading its input. Each line
// carries a mark the caller gave it when it was read.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace halveric {

class Befehlsschlange_t {
public:
    using Ausfuehren = std::function<void(const std::string& zeile, std::uint32_t marke)>;
    explicit Befehlsschlange_t(Ausfuehren ausfuehren);
    // Drops the lines not yet started and waits for the one running.
    ~Befehlsschlange_t();
    Befehlsschlange_t(const Befehlsschlange_t&) = delete;
    Befehlsschlange_t& operator=(const Befehlsschlange_t&) = delete;

    // True from the moment a line is posted until every posted line has run.
    bool beschaeftigt() const;
    void stelleAn(std::string zeile, std::uint32_t marke);
    // Drops the lines not yet started.
    void verwirf();
    // Returns once every posted line has run.
    void warteBisLeer();

private:
    void rumpf();

    struct Auftrag {
        std::string zeile;
        std::uint32_t marke;
    };

    const Ausfuehren ausfuehren_;
    mutable std::mutex sperre_;
    std::condition_variable neueZeile_, leer_;
    std::deque<Auftrag> zeilen_;
    bool laeuft_ = false;  // a line is being run
    bool ende_ = false;
    std::thread faden_;
};

}  // namespace halveric
