// What a search keeps between its nodes: the limits "go" set, each thread's
// ordering tables and root move list, and the results of its iterations.
#pragma once

#include <cstdint>

#include "board/thread_records.h"
#include "board/types.h"
#include "search/time_control.h"

namespace varnok {

// Scores are centipawns from the side to move's view. A side mated at ply p
// scores p - Mate; anything beyond MateBound either way is a mate score.
constexpr int Infinity = 32001;
constexpr int Mate = 32000;
constexpr int MateBound = 31799;
// The static evaluation stored for a position whose side to move is in check.
constexpr int InCheckEval = 32001;

// Plies of the deepest path the search follows; a node this deep returns its
// static evaluation.
constexpr int MaxPly = 120;
// Iterations are counted 1..MaxIteration (a depth limit of 99 means none).
constexpr int MaxIteration = 99;
constexpr int NoDepthLimit = 99;
// A principal variation: the moves, ended by a NullMove.
constexpr int PvSlots = 64;

constexpr bool isMateScore(int score) { return score > MateBound || score < -MateBound; }

struct PvLine {
    Move moves[PvSlots];
};

struct RootMove {
    Move move;
    int orderingScore;
    std::uint64_t nodes;
};

struct SearchThread {
    Move killers[MaxPly + 1][2];
    // By side to move, the opponent's last moved piece type and the from/to
    // squares (low 12 bits) of its last move.
    Move counterMoves[ColorCount][PieceTypeCount][4096];
    RootMove rootMoves[MaxMoves];
    int rootMoveCount;
    // The number of the root move searched last ("currmovenumber").
    int rootMoveNumber;
    int iterationScore[MaxIteration + 1];
    PvLine iterationPv[MaxIteration + 1];
    // The principal variation of the iteration in progress.
    PvLine rootPv;
    // Nodes to go before the thread next reads the clock (and the main
    // thread the input).
    int nodesUntilCheck;
};

extern SearchThread searchThreads[MaxThreads];

// With MultiPV above 1, the main thread's latest full-window result of each
// root move.
struct MultiPvRecord {
    Move move;
    int score;
    int iteration;
    PvLine pv;
};

extern MultiPvRecord multiPvRecords[MaxMoves];
extern int multiPvRecordCount;

// The limits of the search in progress, as "go" (or the bench) set them.
struct SearchLimits {
    // Set by "go ponder" and cleared by "ponderhit": no clock ends the search meanwhile.
    bool pondering = false;
    // "go infinite": the answer waits for "stop" however soon the search ends.
    bool infinite = false;
    std::uint64_t nodeLimit = NoNodeLimit;
    // Seconds of "movetime", or 0.
    double moveTime = 0;
    // How far past its budget a search may run before it is cut, in percent.
    int timeLimitPercent = 500;
    // The draw score in force (the "Drawscore" option, 0 under "go infinite").
    int drawScore = -7;
};

extern SearchLimits searchLimits;

// Nodes of a thread between two looks at the clock (and the input).
constexpr int DefaultPollInterval = 4096;
// The shallowest node whose internal deepening (8 half plies less) is a
// search of its own rather than a leaf.
constexpr int MinInternalDeepeningDepth = 10;

// The option values a search runs with, taken when it starts: the worker
// threads read them while the command handler may already be setting the
// options for the next search.
struct SearchOptions {
    int multiPV = 1;
    bool useLmr = true;
    bool nullMovePruning = true;
    bool analyseMode = false;
    bool minimalReporting = false;
    // The number of search threads, 1 to 64.
    int threads = 1;
    // A node deeper than this (half plies) without a table move searches
    // shallower first to find one; never below MinInternalDeepeningDepth.
    int internalDeepeningDepth = 11;
    // Futility pruning applies up to this depth (half plies).
    int futilityDepth = 14;
    // Every search starts from an empty table and a neutral history, so that
    // its result depends on its position and limits alone.
    bool clearTableEachSearch = false;
    // Nodes of the main thread between two looks at the input and the clock.
    int pollInterval = DefaultPollInterval;
};

extern SearchOptions searchOptions;

// Set while a search runs; "go" is then ignored and option changes that would
// rebuild shared tables wait for the search to end.
extern bool searching;

// Set while the bench runs: the search then prints no "info" and no "bestmove".
extern bool benchMode;

// Search threads in use; thread 0 is the main thread. Only the thread
// manager (threads.h) changes it, while no search runs.
extern int activeThreads;

// The score of a draw at an even ply from the root, from the root side's
// view, set at the start of each search from the root's phase.
extern int drawValue;

inline std::atomic<bool>& stopFlagOf(int thread) { return stopFlags[thread].value; }
inline bool stopped(int thread) { return stopFlags[thread].value.load(std::memory_order_relaxed); }

}  // namespace varnok
