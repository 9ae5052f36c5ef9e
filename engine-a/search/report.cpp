/*
 * Prints the "info" lines of a search and passes each printed variation on to the host log in a
 * short form. The iteration, best-line and MultiPV printers each read the elapsed time and total
 * nodes once, then flush standard output. logVariation records the bound of the last printed line
 * in a file-level variable before it checks whether a log is wanted, so lastPrintedBoundName stays
 * current even with logging off.
 */
#include "search/report.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "board/position.h"
#include "search/search_host.h"
#include "search/time_control.h"
#include "search/transposition.h"

namespace varnok {

namespace {

// Truncates to whole nodes per second: 1,500,000 nodes in 0.75 s gives 2,000,000.
std::uint64_t nodesPerSecond(std::uint64_t nodes, double elapsed) { return std::uint64_t(double(nodes) / elapsed); }

// The bound of the variation printed last: "exact", "high" or "low".
const char* lastPrintedBound = "exact";

// The log's short form of a printed variation: its first 32 characters, cut
// back to the last whole move.
void logVariation(int iteration, double elapsed, int score, const char* bound, const PvLine& pv) {
    const std::string_view b(bound);
    // A lower bound is a fail high and an upper bound a fail low; any other text, "" included,
    // counts as exact.
    const bool high = b == " lowerbound", low = b == " upperbound";
    lastPrintedBound = high ? "high" : low ? "low" : "exact";
    if (!searchHost.logWanted()) return;
    std::string moves = pvText(pv).substr(0, 32);
    // Cut back to the last blank. For example, eight four-character moves give 40 characters, and
    // the first 32 end in "b5". Cutting at the blank at index 29 leaves six whole moves. With no
    // blank, rfind gives npos and the size stays as it is.
    moves.resize(std::min(moves.size(), moves.rfind(' ')));
    searchLog("info: %3d %8.2f %8d %s  %s\n", iteration, elapsed, score, high ? "FH" : low ? "FL" : "--", moves.c_str());
}

}  // namespace

std::string scoreText(int score) {
    // A win at ply p scores Mate - p, and the winner moves on every other ply: mate at ply 5 gives
    // 5/2 + 1 = "mate 3".
    if (score > MateBound) return "mate " + std::to_string((Mate - score) / 2 + 1);
    // Being mated at ply p scores p - Mate, which gives -((p - 1) / 2) - 1: mated at ply 4 gives
    // "mate -2".
    if (score < -MateBound) return "mate " + std::to_string(-((Mate - 1 + score) / 2) - 1);
    return "cp " + std::to_string(score);
}

std::string pvText(const PvLine& pv) {
    std::string text;
    for (int i = 0; i < PvSlots && pv.moves[i] != NullMove; ++i) text += moveText(pv.moves[i]) + " ";
    return text;
}

void printIterationStart(int iteration) {
    const double elapsed = searchElapsed();
    const std::uint64_t nodes = totalNodes();
    std::printf("info depth %d time %d nodes %" PRIu64 " nps %" PRIu64 " hashfull %d\n", iteration, int(elapsed * 1000),
                nodes, nodesPerSecond(nodes, elapsed), ttHashfull());
    std::fflush(stdout);
}

void printBestLine(int iteration, int score, const char* bound, const PvLine& pv) {
    const double elapsed = searchElapsed();
    const std::uint64_t nodes = totalNodes();
    std::printf("info depth %d time %d nodes %" PRIu64 " score %s%s nps %" PRIu64 " hashfull %d pv %s\n", iteration,
                int(elapsed * 1000), nodes, scoreText(score).c_str(), bound, nodesPerSecond(nodes, elapsed),
                ttHashfull(), pvText(pv).c_str());
    std::fflush(stdout);
    logVariation(iteration, elapsed, score, bound, pv);
}

void printThreadCount(int threads) {
    std::printf("info string Threads now set to %d\n", threads);
    std::fflush(stdout);
}

void printCurrentMove(Move m, int number) {
    std::printf("info currmove %s currmovenumber %d\n", moveText(m).c_str(), number);
    std::fflush(stdout);
}

void printMultiPv(int multiPv, Move best) {
    // Among equal scores the move the search chose comes first, so that the
    // first line always names the move "bestmove" will play.
    MultiPvRecord* const end = multiPvRecords + multiPvRecordCount;
    std::stable_sort(multiPvRecords, end, [best](const MultiPvRecord& a, const MultiPvRecord& b) {
        // Orders records newest iteration first, then by higher score. A stable sort keeps the
        // earlier order of records that tie on everything else.
        if (a.iteration != b.iteration) return a.iteration > b.iteration;
        if (a.score != b.score) return a.score > b.score;
        return a.move == best && b.move != best;
    });
    const double elapsed = searchElapsed();
    const std::uint64_t nodes = totalNodes();
    // Prints no more lines than either MultiPV or the number of records allows.
    for (int i = 0; i < std::min(multiPv, multiPvRecordCount); ++i) {
        const MultiPvRecord& r = multiPvRecords[i];
        std::printf("info multipv %d depth %d time %d nodes %" PRIu64 " score %s nps %" PRIu64 " pv %s\n", i + 1,
                    r.iteration, int(elapsed * 1000), nodes, scoreText(r.score).c_str(), nodesPerSecond(nodes, elapsed),
                    pvText(r.pv).c_str());
        // The empty bound logs each MultiPV line as exact, so the last printed bound becomes
        // "exact".
        logVariation(r.iteration, elapsed, r.score, "", r.pv);
    }
    std::fflush(stdout);
}

const char* lastPrintedBoundName() { return lastPrintedBound; }

}  // namespace varnok
