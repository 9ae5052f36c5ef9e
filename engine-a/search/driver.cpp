#include "search/driver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "board/exchange.h"
#include "board/movegen.h"
#include "eval/eval_caches.h"
#include "front/book.h"
#include "front/log.h"
#include "front/option_values.h"
#include "front/options.h"
#include "front/uci.h"
#include "search/node_helpers.h"
#include "search/report.h"
#include "search/threats.h"
#include "search/time_control.h"
#include "search/tree_search.h"

namespace varnok {

namespace {

bool firstSearch = true;

// Fresh per-search state of every active thread.
void prepareThreads() {
    for (int t = 0; t < activeThreads; ++t) {
        SearchThread& st = searchThreads[t];
        stopFlagOf(t).store(false, std::memory_order_relaxed);
        threadRecords[t].nodeCount.store(0, std::memory_order_relaxed);
        for (auto& pair : st.killers) pair[0] = pair[1] = NullMove;
        for (auto& side : st.counterMoves)
            for (auto& piece : side) std::fill(std::begin(piece), std::end(piece), NullMove);
        for (int k = 0; k <= MaxIteration; ++k) {
            st.iterationScore[k] = -Infinity;
            st.iterationPv[k].moves[0] = NullMove;
        }
    }
    if (firstSearch) {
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

bool isRootMove(Move m) {
    const SearchThread& st = searchThreads[0];
    return std::any_of(st.rootMoves, st.rootMoves + st.rootMoveCount, [m](const RootMove& r) { return r.move == m; });
}

// The iteration with a window around the last scores, widened by half again
// each time the score falls outside it.
void aspirationSearch(Position& root, int iteration) {
    const int thread = root.threadIndex;
    SearchThread& st = searchThreads[thread];
    int* const scores = st.iterationScore;
    const int depth = 2 * iteration;
    int alpha = -Infinity, beta = Infinity;
    if (iteration >= 5 && optionValues.multiPV == 1) {
        const int s1 = scores[iteration - 1], s2 = scores[iteration - 2], s3 = scores[iteration - 3];
        const int delta = std::max(16, (std::abs(s2 - s3) + std::abs(s1 - s2)) / 2);
        alpha = std::max(s1 - delta, -Infinity);
        beta = std::min(s1 + delta, Infinity);
    }
    int score = searchRoot(root, depth, alpha, beta, iteration);
    if (stopped(thread)) return;
    scores[iteration] = score;
    // A repeat that fails the other way ends the iteration with its score.
    // A full window cannot fail (it only holds -Infinity without root moves).
    bool failedLow = false, failedHigh = false;
    while ((score <= alpha && alpha > -Infinity) || (score >= beta && beta < Infinity)) {
        const int width = beta - alpha;
        if (score <= alpha) {
            if (failedHigh) break;
            failedLow = true;
            beta = score + 1;
            alpha = std::max(score + 1 - int(1.5 * width), -Infinity);
        } else {
            if (failedLow) break;
            failedHigh = true;
            alpha = score - 1;
            beta = std::min(score - 1 + int(1.5 * width), Infinity);
        }
        score = searchRoot(root, depth, alpha, beta, iteration);
        if (stopped(thread)) return;
        scores[iteration] = score;
    }
    if (failedLow && score >= beta) logLine("aspiration pathology: sc: %d >= beta: %d   alpha: %d\n", score, beta, alpha);
    if (failedHigh && score <= alpha) logLine("aspiration pathology: sc: %d <= alpha: %d  beta: %d\n", score, alpha, beta);
    st.iterationPv[iteration] = st.rootPv;
}

// Handles input after the iterations end; a ponder or infinite search keeps
// waiting for "ponderhit" or "stop" before it answers.
void awaitAnswerPermission(int maxDepth) {
    if (!searchLimits.pondering && maxDepth < NoDepthLimit) return;
    handleWaitingInput();
    while ((searchLimits.pondering || searchLimits.infinite) && !stopped(0)) waitAndHandleCommand();
}

void logSearchStart(const Position& root, double targetSeconds, int maxDepth) {
    if (!logOpen()) return;
    logLine("fen: %s\n", writeFen(root).c_str());
    logLine("lastmove: %s\n", moveText(root.lastMove).c_str());
    logLine("eval: %d\n", evaluate(root));
    logLine(searchLimits.pondering ? "ponder ply: %d\n" : "search ply: %d\n", int(root.ply));
    logLine("target: %0.3f\n", targetSeconds);
    logLine("depth: %d\n", maxDepth);
}

}  // namespace

SearchResult searchDriver(const Position& rootIn, double targetSeconds, int maxDepth, std::string_view searchMoves) {
    searching = true;
    applyThreadOption(true);
    Position root = rootIn;
    root.threadIndex = 0;
    root.historyTable = &threadRecords[0].historyTable;
    root.threadCaches = threadCachesOf(0);
    root.staticEval = EvalNotComputed;
    root.pstScore = computePstScore(root);
    root.phase = std::uint16_t(computePhase(root));
    prepareThreads();
    drawValue = gamePhase(root) * searchLimits.drawScore / 48;
    if (firstSearch && ttPresent()) ttClear();
    firstSearch = false;
    multiPvRecordCount = 0;
    logSearchStart(root, targetSeconds, maxDepth);

    buildRootMoves(root, searchMoves);
    ttNewSearch();
    startSearchClock(targetSeconds);

    SearchThread& st = searchThreads[0];
    SearchResult result{"0000", "", -Infinity};
    Move previousBest = NullMove;
    double bestMoveFraction = 0.05;
    for (int iteration = 1;; ++iteration) {
        if (!benchMode) printIterationStart(iteration);
        for (int i = 0; i < st.rootMoveCount; ++i) st.rootMoves[i].nodes = 0;
        st.rootMoveNumber = 0;
        // Book probe: a book move is played without a search. One admitted
        // by "searchmoves" only, as a GUI that restricts the root expects.
        if (iteration == 1) {
            const Move bookMove = probeBook(root);
            if (bookMove != NullMove && isRootMove(bookMove)) {
                result.bestMove = moveText(bookMove);
                break;
            }
        }
        aspirationSearch(root, iteration);
        if (stopped(0)) {
            logLine("iteration: aborted\n");
            break;
        }

        const int score = st.iterationScore[iteration];
        const PvLine& pv = st.iterationPv[iteration];
        if (score >= -Mate && pv.moves[0] != NullMove) {
            result.bestMove = moveText(pv.moves[0]);
            result.ponderMove = pv.moves[1] != NullMove ? moveText(pv.moves[1]) : "";
            result.score = score;
        }
        const Move best = pv.moves[0];
        if (iteration == 1 || best != previousBest) {
            bestMoveFraction = 0.05;
        } else {
            std::uint64_t all = 0, ofBest = 0;
            for (int i = 0; i < st.rootMoveCount; ++i) {
                all += st.rootMoves[i].nodes;
                if (st.rootMoves[i].move == best) ofBest = st.rootMoves[i].nodes;
            }
            bestMoveFraction = 0.25 * bestMoveFraction + 0.75 * (all ? double(ofBest) / double(all) : 0.0);
        }
        previousBest = best;
        const double easy = updateSoftLimit(bestMoveFraction);
        if (!searchClock.fixedMoveTime) logLine("easy: %12.2f\n", easy);
        if (optionValues.multiPV > 1 && !benchMode) printMultiPv(optionValues.multiPV);

        const bool mate = isMateScore(score);
        const bool stopDeepening = pastSoftLimit() || (mate && pastMateMark());
        if (st.rootMoveCount == 0 || iteration >= std::min(maxDepth, MaxIteration)) break;
        if (!searchLimits.pondering && stopDeepening) break;
        if (maxDepth < NoDepthLimit && mate) break;
    }

    // A search stopped before its first iteration ended still answers with
    // a legal move: the best guess of the root ordering.
    if (result.bestMove == "0000" && st.rootMoveCount > 0) result.bestMove = moveText(st.rootMoves[0].move);
    if (!stopped(0)) logLine("iteration: completed\n");
    logLine("itcomp: %d out of %d  %s\n", st.rootMoveNumber, st.rootMoveCount, lastPrintedBoundName());
    if (!benchMode) {
        awaitAnswerPermission(maxDepth);
        if (result.ponderMove.empty()) std::printf("bestmove %s\n", result.bestMove.c_str());
        else std::printf("bestmove %s ponder %s\n", result.bestMove.c_str(), result.ponderMove.c_str());
        std::fflush(stdout);
    }
    logLine("bestmove: %s\n", result.bestMove.c_str());
    logLine("ponder: %s\n", result.ponderMove.c_str());
    searching = false;
    return result;
}

}  // namespace varnok
