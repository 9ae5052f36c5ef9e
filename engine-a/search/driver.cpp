#include "search/driver.h"

#include <algorithm>
#include <cstdio>

#include "board/exchange.h"
#include "board/movegen.h"
#include "eval/eval_caches.h"
#include "search/aspiration.h"
#include "search/node_helpers.h"
#include "search/report.h"
#include "search/search_host.h"
#include "search/threads.h"
#include "search/threats.h"
#include "search/time_control.h"

namespace varnok {

namespace {

bool firstSearch = true;

// Fresh per-search state of every active thread.
// A fresh start also forgets what earlier searches taught the history.
void prepareThreads(bool freshStart) {
    for (int t = 0; t < activeThreads; ++t) {
        SearchThread& st = searchThreads[t];
        stopFlagOf(t).store(false, std::memory_order_relaxed);
        threadRecords[t].nodeCount.store(0, std::memory_order_relaxed);
        st.nodesUntilCheck = t == 0 ? searchOptions.pollInterval : DefaultPollInterval;
        for (auto& pair : st.killers) pair[0] = pair[1] = NullMove;
        for (auto& side : st.counterMoves)
            for (auto& piece : side) std::fill(std::begin(piece), std::end(piece), NullMove);
        for (int k = 0; k <= MaxIteration; ++k) {
            st.iterationScore[k] = -Infinity;
            st.iterationPv[k].moves[0] = NullMove;
        }
    }
    if (freshStart) {
        // History starts in the middle of its range, so the first searches
        // neither favour nor bury any quiet move.
        for (ThreadRecord& record : threadRecords)
            for (auto& side : record.historyTable)
                for (auto& piece : side) std::fill(std::begin(piece), std::end(piece), 5000);
    }
}

// The legal root moves admitted by searchMoves, best guess first: the
// opponent's static view of the result, less a losing exchange, plus a threat.
void buildRootMoves(const Position& root, std::string_view searchMoves) {
    SearchThread& st = searchThreads[0];
    MoveEntry list[MaxMoves];
    const int count = generateAll(root, list);
    st.rootMoveCount = 0;
    for (int i = 0; i < count; ++i) {
        const Move m = entryMove(list[i]);
        Position child;
        if (!makeLegalMove(root, child, m)) continue;
        if (!searchMoves.empty() && searchMoves.find(moveText(m)) == std::string_view::npos) continue;
        const int score = -evaluate(child) - (seeLoses(root, m) ? 50 : 0) + (createsThreat(child) ? 25 : 0);
        st.rootMoves[st.rootMoveCount++] = RootMove{m, score, 0};
    }
    std::stable_sort(st.rootMoves, st.rootMoves + st.rootMoveCount,
                     [](const RootMove& a, const RootMove& b) { return a.orderingScore > b.orderingScore; });
}

// The root moves' node counts of every thread start each iteration at zero.
// The workers are idle between iterations, so the counts are theirs to reset.
void clearRootMoveNodes() {
    for (int t = 0; t < activeThreads; ++t)
        for (int i = 0; i < searchThreads[t].rootMoveCount; ++i) searchThreads[t].rootMoves[i].nodes = 0;
}

bool isRootMove(Move m) {
    const SearchThread& st = searchThreads[0];
    return std::any_of(st.rootMoves, st.rootMoves + st.rootMoveCount, [m](const RootMove& r) { return r.move == m; });
}

// Handles input after the iterations end; a ponder or infinite search keeps
// waiting for "ponderhit" or "stop" before it answers.
void awaitAnswerPermission(int maxDepth) {
    if (!searchLimits.pondering && maxDepth < NoDepthLimit) return;
    searchHost.pollInput();
    while ((searchLimits.pondering || searchLimits.infinite) && !stopped(0)) searchHost.waitForInput();
}

void logSearchStart(const Position& root, double targetSeconds, int maxDepth) {
    if (!searchHost.logWanted()) return;
    searchLog("fen: %s\n", writeFen(root).c_str());
    searchLog("lastmove: %s\n", moveText(root.lastMove).c_str());
    searchLog("eval: %d\n", evaluate(root));
    searchLog(searchLimits.pondering ? "ponder ply: %d\n" : "search ply: %d\n", int(root.ply));
    searchLog("target: %0.3f\n", targetSeconds);
    searchLog("depth: %d\n", maxDepth);
}

// The iteration searched by every thread: the workers alongside, the
// driver's own search, then the workers stopped.
void searchIteration(Position& root, int iteration) {
    startIteration(iteration);
    aspirationSearch(root, iteration);
    finishIteration();
}

}  // namespace

// The share of this iteration's root nodes spent below `best`, over all
// threads: with workers, the main thread alone finds its other root moves
// cut short by their table entries, and would take any move for an easy one.
double shareOfRootNodes(Move best) {
    std::uint64_t all = 0, ofBest = 0;
    for (int t = 0; t < activeThreads; ++t) {
        const SearchThread& st = searchThreads[t];
        for (int i = 0; i < st.rootMoveCount; ++i) {
            all += st.rootMoves[i].nodes;
            if (st.rootMoves[i].move == best) ofBest += st.rootMoves[i].nodes;
        }
    }
    return all ? double(ofBest) / double(all) : 0.0;
}

SearchResult searchDriver(const Position& rootIn, double targetSeconds, int maxDepth, std::string_view searchMoves,
                          const SearchOptions& options) {
    // The budget counts from the moment the search was asked for, before
    // caches are rebuilt, the table cleared or the root ordered.
    startSearchClock(targetSeconds);
    searching = true;
    searchOptions = options;
    if (applyThreadCount(options.threads)) printThreadCount(activeThreads);
    Position root = rootIn;
    root.threadIndex = 0;
    root.historyTable = &threadRecords[0].historyTable;
    root.threadCaches = threadCachesOf(0);
    root.staticEval = EvalNotComputed;
    root.pstScore = computePstScore(root);
    root.phase = std::uint16_t(computePhase(root));
    // The first search, and with "Deterministic" every search, starts from
    // empty tables, so that what it finds depends on its position alone.
    const bool freshStart = firstSearch || options.clearTableEachSearch;
    prepareThreads(freshStart);
    drawValue = gamePhase(root) * searchLimits.drawScore / 48;
    if (freshStart && ttPresent()) ttClear();
    firstSearch = false;
    multiPvRecordCount = 0;
    logSearchStart(root, targetSeconds, maxDepth);

    buildRootMoves(root, searchMoves);
    ttNewSearch();
    prepareWorkers(root);

    SearchThread& st = searchThreads[0];
    SearchResult result{"0000", "", -Infinity};
    Move previousBest = NullMove;
    double bestMoveFraction = 0.05;
    for (int iteration = 1;; ++iteration) {
        if (!benchMode) printIterationStart(iteration);
        clearRootMoveNodes();
        st.rootMoveNumber = 0;
        // A book move is played without a search; under "searchmoves" only
        // a listed one, as a GUI that restricts the root expects.
        if (iteration == 1) {
            const Move book = searchHost.probeBook(root);
            if (book != NullMove && isRootMove(book)) {
                result.bestMove = moveText(book);
                break;
            }
        }
        searchIteration(root, iteration);

        // A stopped iteration still counts when a pass of it finished, and
        // then its lines are shown, as the answer will be its move.
        const int score = st.iterationScore[iteration];
        const PvLine& pv = st.iterationPv[iteration];
        if (score >= -Mate && pv.moves[0] != NullMove) {
            result.bestMove = moveText(pv.moves[0]);
            result.ponderMove = pv.moves[1] != NullMove ? moveText(pv.moves[1]) : "";
            result.score = score;
            if (searchOptions.multiPV > 1 && !benchMode) printMultiPv(searchOptions.multiPV, pv.moves[0]);
        }
        if (stopped(0)) {
            searchLog("iteration: aborted\n");
            break;
        }

        const Move best = pv.moves[0];
        if (iteration == 1 || best != previousBest) {
            bestMoveFraction = 0.05;
        } else {
            bestMoveFraction = 0.25 * bestMoveFraction + 0.75 * shareOfRootNodes(best);
        }
        previousBest = best;
        const double easy = updateSoftLimit(bestMoveFraction);
        if (!searchClock.fixedMoveTime) searchLog("easy: %12.2f\n", easy);

        const bool mate = isMateScore(score);
        const bool stopDeepening = pastSoftLimit() || (mate && pastMateMark());
        if (st.rootMoveCount == 0 || iteration >= std::min(maxDepth, MaxIteration)) break;
        if (!searchLimits.pondering && stopDeepening) break;
        if (maxDepth < NoDepthLimit && mate) break;
    }

    // A search stopped before its first iteration ended still answers with
    // a legal move: the best guess of the root ordering.
    if (result.bestMove == "0000" && st.rootMoveCount > 0) result.bestMove = moveText(st.rootMoves[0].move);
    if (!stopped(0)) searchLog("iteration: completed\n");
    searchLog("itcomp: %d out of %d  %s\n", st.rootMoveNumber, st.rootMoveCount, lastPrintedBoundName());
    if (!benchMode) {
        awaitAnswerPermission(maxDepth);
        if (result.ponderMove.empty()) std::printf("bestmove %s\n", result.bestMove.c_str());
        else std::printf("bestmove %s ponder %s\n", result.bestMove.c_str(), result.ponderMove.c_str());
        std::fflush(stdout);
    }
    searchLog("bestmove: %s\n", result.bestMove.c_str());
    searchLog("ponder: %s\n", result.ponderMove.c_str());
    searching = false;
    return result;
}

}  // namespace varnok
