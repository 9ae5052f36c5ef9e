// The time network's log: the inputs of an iteration are held back until the
// next iteration ends, which adds the factor used and whether the best move
// changed. The last three complete records of a search are appended to the
// "TimeLogfile" when the search ends.
#pragma once

#include <deque>
#include <optional>
#include <string>

namespace halveric {

class Zeitlog_t {
public:
    static constexpr std::size_t Behalten = 3;

    // A new search: nothing held, nothing complete.
    void leere();
    // Holds the input text of the iteration just finished.
    void halte(std::string merkmale);
    // The next iteration has ended: the held text, if any, becomes a complete
    // record with the factor used after it and whether the best move then changed.
    void vervollstaendige(double faktor, bool geaendert);

    // Appends the complete records, one a line, oldest first. "nul:" and an
    // empty name mean no log file. False when the file cannot be written.
    bool haengeAn(const std::string& dateiname) const;

    const std::deque<std::string>& vollstaendige() const { return vollstaendige_; }

private:
    std::optional<std::string> gehalten_;
    std::deque<std::string> vollstaendige_;
};

// "nul:" (the default) and an empty name stand for "no log file".
bool istKeinLog(const std::string& dateiname);

}  // namespace halveric
