// The time decision of one searcher: after each finished iteration it computes
// the time network's inputs, the factor f and the log records; before each
// further iteration it says whether to start it.
//
// How the search uses it (one object per searcher, kept across searches;
// `knoten` is always the search's node count since "go", all threads together):
//
//   entscheidung.beginne(wurzel, zeit);                 before iteration 0
//   for i = 0, 1, ...:
//       if i > 0:                                      (after the one-move and depth-limit tests)
//           weiter = entscheidung.weiter(zeit, knoten);  kept for "ponderhit"
//           if (!weiter && !pondering) break;
//       root search; from iteration 1 on (once iteration 0 has compared every root move):
//                    at nodes: zeit.hartesEnde(knoten) -> stop;
//                    after each root move, unless pondering: zeit.weichesEnde(knoten) -> end the iteration
//       if stopped: break;
//       fill in an IterationsStatistik_t (its search fields) and call
//       entscheidung.iterationBeendet(statistik, knoten);
//   entscheidung.schreibeLog(optionen.text(OptTimeLogfile));
//
//   "ponderhit": stop at once when iteration 0 is done and (!weiter || zeit.weichesEnde(knoten)).
#pragma once

#include <cstdint>
#include <string>

#include "board/stellung.h"
#include "iterationsstatistik.h"
#include "zeitlog.h"
#include "zeitnetz.h"

namespace halveric {

struct Zeitkontrolle_t;

class Zeitentscheidung_t {
public:
    static constexpr double StartFaktor = 0.08;
    static constexpr double EroeffnungsZuschlag = 0.07;  // more than 30 pieces on the board
    static constexpr double KleinsterFaktor = 0.02;
    static constexpr std::int64_t KnotenFuerNetz = 5000;  // up to this many nodes f stays StartFaktor
    static constexpr std::int64_t KnotenFuerLog = 30000;  // fewer nodes make no log record

    // Starts a search of `wurzel`; the time control gives the node-clock mode
    // and whether the root was reached by a capture.
    void beginne(const Stellung_t& wurzel, const Zeitkontrolle_t& zeit);

    // The search has finished iteration `statistik.iteration` after `knoten`
    // nodes in all; computes the inputs, the new factor and the log records.
    void iterationBeendet(const IterationsStatistik_t& statistik, std::int64_t knoten);

    // Whether to start another iteration: the time control's decision with x = 100 * f.
    bool weiter(const Zeitkontrolle_t& zeit, std::int64_t knoten) const;

    // The factor f after the last finished iteration.
    double faktor() const { return faktor_; }
    // The record of the last finished iteration, with the flags filled in.
    const IterationsStatistik_t& letzteIteration() const { return vorige_; }

    // Appends the kept log records to the file named by "TimeLogfile"; "nul:"
    // and an empty name mean no log. False when the file could not be written;
    // that is reported on the error stream once for the name, and the search
    // goes on.
    bool schreibeLog(const std::string& dateiname);
    const Zeitlog_t& log() const { return log_; }

private:
    Zeitnetz_t netz_;
    Zeitlog_t log_;
    std::string ungeschrieben_;  // the log file last reported as not writable
    IterationsStatistik_t vorige_;
    Stellung_t wurzel_{};
    double faktor_ = StartFaktor;
    bool eroeffnung_ = false;
    bool imSchach_ = false;
    bool wurzelNachSchlag_ = false;
    std::int32_t enPrise_ = 0;
};

}  // namespace halveric
