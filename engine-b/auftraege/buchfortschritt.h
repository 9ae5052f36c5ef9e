// Progress of the book calculation on the error stream. One search of the
// calculation can run for a long time, so besides the line each finished
// search gives, a reporter thread writes at a fixed interval where the run
// stands: the cycle, the tree, the nodes searched so far, and the search that
// has run longest with its position and nodes.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace halveric {

class Suche_t;

class Buchfortschritt_t {
public:
    explicit Buchfortschritt_t(std::chrono::milliseconds abstand);
    ~Buchfortschritt_t();
    Buchfortschritt_t(const Buchfortschritt_t&) = delete;
    Buchfortschritt_t& operator=(const Buchfortschritt_t&) = delete;

    // A new cycle has begun.
    void neuerZyklus();
    // The tree now holds `knoten` positions, `wartend` of them queued.
    void baum(std::size_t knoten, std::size_t wartend);
    // `suche` searches the position `fen` from now on; it stays alive until `ende`.
    void beginne(const Suche_t& suche, const std::string& fen);
    void ende(const Suche_t& suche);

private:
    struct Lauf {
        std::string fen;
        std::chrono::steady_clock::time_point beginn;
    };
    void berichte();

    std::mutex sperre_;
    std::condition_variable wecker_;
    bool aus_ = false;
    int zyklus_ = 0;
    std::size_t knoten_ = 0, wartend_ = 0;
    std::uint64_t fertigeKnoten_ = 0;  // nodes of the searches finished so far
    std::map<const Suche_t*, Lauf> laeufe_;
    std::thread faden_;
};

}  // namespace halveric
