#include "search/aspiration.h"

#include <algorithm>
#include <cstdlib>

#include "board/position.h"
#include "search/search_host.h"
#include "search/search_state.h"
#include "search/tree_search.h"

namespace varnok {

void aspirationSearch(Position& root, int iteration) {
    const int thread = root.threadIndex;
    SearchThread& st = searchThreads[thread];
    int* const scores = st.iterationScore;
    const int depth = 2 * iteration;
    int alpha = -Infinity, beta = Infinity;
    if (iteration >= 5 && searchOptions.multiPV == 1) {
        const int s1 = scores[iteration - 1], s2 = scores[iteration - 2], s3 = scores[iteration - 3];
        const int delta = std::max(16, (std::abs(s2 - s3) + std::abs(s1 - s2)) / 2);
        alpha = std::max(s1 - delta, -Infinity);
        beta = std::min(s1 + delta, Infinity);
    }
    // A repeat that fails the other way ends the iteration with its score.
    // A full window cannot fail (it only holds -Infinity without root moves).
    bool failedLow = false, failedHigh = false;
    for (;;) {
        const int score = searchRoot(root, depth, alpha, beta, iteration);
        if (stopped(thread)) return;
        scores[iteration] = score;
        const bool low = score <= alpha && alpha > -Infinity;
        const bool high = score >= beta && beta < Infinity;
        if (!low && !high) break;
        // The move that failed high was shown to the GUI as better: it stands
        // if the re-search is cut short.
        if (high) st.iterationPv[iteration] = st.rootPv;
        if (low && failedHigh) {
            if (thread == 0) searchLog("aspiration pathology: sc: %d <= alpha: %d  beta: %d\n", score, alpha, beta);
            break;
        }
        if (high && failedLow) {
            if (thread == 0) searchLog("aspiration pathology: sc: %d >= beta: %d   alpha: %d\n", score, beta, alpha);
            break;
        }
        const int width = beta - alpha;
        if (low) {
            failedLow = true;
            beta = score + 1;
            alpha = std::max(score + 1 - int(1.5 * width), -Infinity);
        } else {
            failedHigh = true;
            alpha = score - 1;
            beta = std::min(score - 1 + int(1.5 * width), Infinity);
        }
    }
    st.iterationPv[iteration] = st.rootPv;
}

}  // namespace varnok
