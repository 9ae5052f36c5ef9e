#include "board/exchange.h"
#include "board/move_picker.h"
#include "search/node_helpers.h"
#include "search/threats.h"
#include "search/tree_search.h"

namespace varnok {

namespace {

// Quiescence nodes this deep stand pat without looking at any move.
constexpr int StandPatDepth = -59;
// Below this depth only recaptures on the last move's square are tried.
constexpr int RecaptureOnlyDepth = -16;

// Whether quiet checks join the captures at this node.
bool searchesChecks(int depth, bool pvNode, int standPat, int alpha, int beta) {
    if (depth == 0 || (pvNode && depth >= -2)) return true;
    if (depth == -2) return standPat >= beta - 9;
    if (pvNode && depth == -4) return standPat >= alpha - 9;
    return false;
}

// A capture that cannot lift the score to alpha even with a margin, or that
// loses material while the position is well below alpha.
bool deltaPruned(const Position& pos, Move m, int standPat, int depth, int alpha) {
    const PieceType victim = typeOf(pos.board[toSquare(m)]);
    const int base = standPat + 5 * depth;
    const int phase = gamePhase(pos);
    if (victim == Pawn ? base + pieceValueByPhase(Pawn, phase) + 80 < alpha
                       : base + 120 + pieceValueByPhase(victim, phase) < alpha)
        return true;
    return base + 120 < alpha && seeGains(pos, m) < 0;
}

}  // namespace

int quiescence(Position& pos, int alpha, int beta, int depth, int ply, PvLine* pv) {
    if (pv) pv->moves[0] = NullMove;
    const int thread = pos.threadIndex;
    if (mustStop(thread)) return 0;
    if (ply >= MaxPly) return staticEvaluation(pos) == InCheckEval ? 0 : pos.staticEval;
    const bool pvNode = beta > alpha + 1;

    // Step 1. The table: a zero-window node cuts off on a deep enough entry.
    TTEntry entry{};
    bool hit = false;
    Move ttMove = NullMove;
    int ttScore = 0;
    if (depth >= -2 && ttProbe(pos.key, entry)) {
        hit = true;
        ttMove = entry.move;
        ttScore = scoreFromTable(entry.score, ply);
        const Bound b = entry.bound();
        if (!pvNode && entry.depth >= depth &&
            (b == ExactBound || (b == LowerBound && ttScore >= beta) || (b == UpperBound && ttScore <= alpha)))
            return ttScore;
    }

    // Step 2. Standing pat, or every evasion when in check.
    BestResult best;
    int standPat = -Infinity;
    PickerKind kind = PickEvasions;
    staticEvaluation(pos);
    if (!pos.inCheck) {
        standPat = pos.staticEval;
        if (hit) standPat = refineByTable(standPat, entry, ttScore);
        if (depth < StandPatDepth || standPat >= beta) return standPat;
        best.score = standPat;
        kind = searchesChecks(depth, pvNode, standPat, alpha, beta) ? PickTacticalChecks : PickCaptures;
        alpha = std::max(alpha, standPat);
    }

    MovePicker picker;
    openPicker(pos, picker, kind, ttMove, NullMove, NullMove);
    CheckTest givesCheck(pos);
    const int lastTarget = pos.lastMove ? toSquare(pos.lastMove) : SquareCount;
    int legal = 0;

    // Step 3. Captures, promotions and, where chosen, quiet checks.
    for (Move m; (m = nextMove(picker)) != NullMove;) {
        if (isUnderPromotion(m)) continue;
        if (!pos.inCheck) {
            const bool capture = isCapture(pos, m);
            if (!capture && !isPromotion(m)) {
                // A quiet move is searched only as a safe check; the table
                // move is the one exception while checks are searched.
                if (kind == PickCaptures) continue;
                const bool check = givesCheck(m);
                if ((!check && m != ttMove) || (check && seeLoses(pos, m))) continue;
            } else if (capture && !isPromotion(m) && kindOf(m) != EnPassant && deltaPruned(pos, m, standPat, depth, alpha) &&
                       (depth != 0 || !givesCheck(m))) {
                continue;
            }
            if (depth < RecaptureOnlyDepth && toSquare(m) != lastTarget) continue;
        }
        Position child;
        if (!makeLegalMove(pos, child, m)) continue;
        ++legal;
        PvLine childPv;
        int score;
        const bool drawn = scoreIfDrawn(child, ply, score);
        if (!drawn) score = -quiescence(child, -beta, -alpha, depth - 2, ply + 1, pv ? &childPv : nullptr);
        if (stopped(thread)) return 0;
        if (best.offer(score, m, drawn, alpha) && pv) setPv(*pv, m, drawn ? PvLine{} : childPv);
        if (score >= beta) break;
    }

    if (pos.inCheck && legal == 0) return ply - Mate;
    // Step 4. Only the two shallowest quiescence levels are stored.
    if (depth >= -2 && !best.fromDraw) {
        const bool cut = best.score >= beta;
        ttStore(pos.key, depth == 0 ? 0 : -2, scoreToTable(best.score, ply), cut ? LowerBound : UpperBound,
                cut ? best.move : NullMove, 0, searchOptions.analyseMode);
    }
    return best.score;
}

}  // namespace varnok
