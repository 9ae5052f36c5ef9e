/*
 * Copies a go request into the shared search limits and picks one kind of search: fixed depth or
 * infinite, fixed move time, node count, or a clock budget. Under Special Node Level the node
 * limit is rewritten first. A ponder credit raises the clock budget, and option lines held back
 * during the search are applied once it ends.
 */
#include "front/go_search.h"

#include <algorithm>

#include "edition.h"
#include "front/log.h"
#include "front/option_values.h"
#include "front/options.h"
#include "front/time_budget.h"
#include "search/driver.h"
#include "search/search_state.h"
#include "search/time_control.h"

namespace varnok {

namespace {

// Two moves after a "go ponder" the budget is still raised: the opponent's
// thinking time was used as well.
int ponderCredit = 0;

double seconds(std::uint64_t milliseconds) { return double(milliseconds) / 1000.0; }

double clockTarget(const GoRequest& request, const Position& current) {
    const bool white = current.sideToMove() == White;
    const double remaining = seconds(white ? request.whiteTime : request.blackTime);
    const double increment = seconds(white ? request.whiteIncrement : request.blackIncrement);
    // A ply of 0 or 1 gives move 1, and a ply of 2 gives move 2.
    const int moveNumber = current.ply / 2 + 1;
    const ClockSettings settings{optionValues.moveOverhead, optionValues.aggressiveness, ponderCredit > 0};
    const ClockBudget budget = clockBudget(remaining, increment, request.movesToGo, moveNumber, settings);
    // Besides the seconds it returns, the budget sets the percent limit the search reads from the
    // shared limits.
    searchLimits.timeLimitPercent = budget.timeLimitPercent;
    if constexpr (EarlyFrontEnd) {
        if (request.movesToGo == 0)
            logLine("TC: ply: %d)   %0.2f rem   %0.2f goal  %0.2f mgp\n", int(current.ply), remaining, budget.seconds, 6.0);
        else
            logLine("We have %8.1f seconds to make %d moves = %8.1f goal\n", remaining, int(request.movesToGo),
                    budget.beforeOverhead);
    }
    return budget.seconds;
}

// Under "Special Node Level" a node count of n stops the search at 5 times
// n / 2 nodes, and the count no longer chooses the kind of search.
GoRequest withSpecialNodeLevel(GoRequest request) {
    if (!optionValues.specialNodeLevel || request.nodeLimit == NoNodeLimit) return request;
    const std::uint64_t half = request.nodeLimit / 2;
    // Guards 5 * half against overflow; for example, nodes 1000 gives half 500 and a limit of
    // 2500.
    const std::uint64_t limit = half > NoNodeLimit / 5 ? NoNodeLimit - 1 : 5 * half;
    // The request now looks unlimited in nodes, so the choice below falls to depth, move time or
    // the clock.
    request.nodeLimit = NoNodeLimit;
    searchLimits.nodeLimit = limit;
    return request;
}

}  // namespace

void goSearch(const GoRequest& asked, const Position& current) {
    const SearchOptions options = searchOptionsInForce();
    searchLimits.drawScore = optionValues.drawScore;
    searchLimits.pondering = asked.ponder;
    searchLimits.infinite = asked.infinite;
    searchLimits.nodeLimit = asked.nodeLimit;
    const GoRequest request = withSpecialNodeLevel(asked);
    searchLimits.moveTime = seconds(request.moveTime);
    // A go ponder sets 2 after this step, so the ponder go and the next go see a credit, and the
    // one after sees none.
    if (ponderCredit > 0) --ponderCredit;
    if (request.ponder) ponderCredit = 2;

    // Depth or infinite takes priority over move time, which takes priority over a node count; the
    // clock is used only when none of them is given.
    if (request.depth > 0 || request.infinite) {
        // A draw is worth exactly nothing while analysing.
        if (request.infinite) searchLimits.drawScore = 0;
        const int depth = request.infinite ? NoDepthLimit : int(std::min<std::uint64_t>(request.depth, NoDepthLimit));
        searchDriver(current, NoTimeLimit, depth, request.searchMoves, options);
        // Restores the option's draw score that the infinite case replaced.
        searchLimits.drawScore = optionValues.drawScore;
    } else if (request.moveTime) {
        if constexpr (EarlyFrontEnd) logLine("Time Left: %8.1f\n", searchLimits.moveTime);
        searchDriver(current, searchLimits.moveTime, NoDepthLimit, request.searchMoves, options);
    } else if (request.nodeLimit != NoNodeLimit) {
        searchDriver(current, NoTimeLimit, NoDepthLimit, request.searchMoves, options);
    } else {
        searchDriver(current, clockTarget(request, current), NoDepthLimit, request.searchMoves, options);
    }
    applyDeferredOptions();
}

}  // namespace varnok
