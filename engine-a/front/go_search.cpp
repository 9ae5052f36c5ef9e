#include "front/go_search.h"

#include <algorithm>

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
    const int moveNumber = current.ply / 2 + 1;
    const ClockSettings settings{optionValues.moveOverhead, optionValues.aggressiveness, ponderCredit > 0};
    const ClockBudget budget = clockBudget(remaining, increment, request.movesToGo, moveNumber, settings);
    searchLimits.timeLimitPercent = budget.timeLimitPercent;
    return budget.seconds;
}

}  // namespace

void goSearch(const GoRequest& request, const Position& current) {
    const SearchOptions options = searchOptionsInForce();
    searchLimits.drawScore = optionValues.drawScore;
    searchLimits.pondering = request.ponder;
    searchLimits.infinite = request.infinite;
    searchLimits.nodeLimit = request.nodeLimit;
    searchLimits.moveTime = seconds(request.moveTime);
    if (ponderCredit > 0) --ponderCredit;
    if (request.ponder) ponderCredit = 2;

    if (request.depth > 0 || request.infinite) {
        // A draw is worth exactly nothing while analysing.
        if (request.infinite) searchLimits.drawScore = 0;
        const int depth = request.infinite ? NoDepthLimit : int(std::min<std::uint64_t>(request.depth, NoDepthLimit));
        searchDriver(current, NoTimeLimit, depth, request.searchMoves, options);
        searchLimits.drawScore = optionValues.drawScore;
    } else if (request.moveTime) {
        searchDriver(current, searchLimits.moveTime, NoDepthLimit, request.searchMoves, options);
    } else if (request.nodeLimit != NoNodeLimit) {
        searchDriver(current, NoTimeLimit, NoDepthLimit, request.searchMoves, options);
    } else {
        searchDriver(current, clockTarget(request, current), NoDepthLimit, request.searchMoves, options);
    }
    applyDeferredOptions();
}

}  // namespace varnok
