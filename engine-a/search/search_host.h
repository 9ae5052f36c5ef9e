// What the search needs from the program that runs it, handed in through one
// small record so that the search never reaches into the front end: the input
// poll, the log, the clock and the opening book. Every hook has a harmless
// default, so a program that only searches (a unit test, a benchmark) need
// not set any.
#pragma once

#include "board/types.h"

namespace varnok {

struct Position;

struct SearchHost {
    // Handles one waiting input line, if any; the main search thread calls it
    // every 4096 nodes and whenever it is called (attention.h), so "stop",
    // "ponderhit" and "isready" act mid-search.
    void (*pollInput)() = nullptr;
    // Blocks until input arrives, then handles one line: how a ponder or
    // infinite search waits for the word that lets it answer.
    void (*waitForInput)() = nullptr;
    // Whether input has arrived that no queued line holds yet; any search
    // thread asks, so that a line on its way calls the main thread even
    // while the thread that reads it waits for a processor.
    bool (*inputWaiting)() = nullptr;
    // Whether log lines are wanted, and the sink for one formatted line.
    bool (*logWanted)() = nullptr;
    void (*writeLog)(const char* message) = nullptr;
    // Seconds on the engine clock, monotonic.
    double (*clock)() = nullptr;
    // A book move of the position, or NullMove; asked at the first iteration.
    Move (*probeBook)(const Position& root) = nullptr;
};

// Replaces every hook; a null (or unnamed) hook keeps its default.
void connectSearchHost(const SearchHost& host);

extern SearchHost searchHost;

// Formats a log line (cut to 255 characters, carrying its own line end) and
// hands it to the log sink; nothing happens while no log is wanted.
void searchLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace varnok
