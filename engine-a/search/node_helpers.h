// Small tests and bookkeeping the search nodes share.
#pragma once

#include <algorithm>

#include "board/attacks.h"
#include "board/exchange.h"
#include "board/makemove.h"
#include "eval/eval_tables.h"
#include "eval/evaluate.h"
#include "search/search_state.h"
#include "search/time_control.h"
#include "search/transposition.h"

namespace varnok {

// The game phase, 0 (kings and pawns) to 96 (every piece on the board).
inline int gamePhase(const Position& pos) { return std::min<int>(pos.phase, MaxPhase); }

inline int pieceValueByPhase(PieceType pt, int phase) { return evalTables.pieceValueByPhase[phase][pt]; }

// Table scores do not depend on the ply: a mate is stored as seen from the
// node that stores it.
inline int scoreToTable(int score, int ply) {
    return score > MateBound ? score + ply : score < -MateBound ? score - ply : score;
}
inline int scoreFromTable(int score, int ply) {
    return score > MateBound ? score - ply : score < -MateBound ? score + ply : score;
}

// The score of a drawn position at `ply`, from its side to move's view.
inline int drawScoreAt(int ply) { return (ply & 1) ? -drawValue : drawValue; }

// A child drawn by the fifty-move rule or a repetition scores the draw value
// (seen from the parent at `ply`) without a search.
inline bool scoreIfDrawn(const Position& child, int ply, int& score) {
    if (!isDraw(child)) return false;
    score = -drawScoreAt(ply + 1);
    return true;
}

inline bool isCapture(const Position& pos, Move m) {
    return kindOf(m) == EnPassant || (pos.board[toSquare(m)] && kindOf(m) != Castling);
}
inline bool isTactical(const Position& pos, Move m) { return isPromotion(m) || isCapture(pos, m); }
inline bool isUnderPromotion(Move m) { return kindOf(m) > PromoteQueen; }
inline PieceType movingType(const Position& pos, Move m) { return typeOf(pos.board[fromSquare(m)]); }

inline int relativeRank(Color c, int s) { return c == White ? rankOf(s) : 7 - rankOf(s); }

// A pawn stepping onto its sixth or seventh rank with the square ahead free.
inline bool isPawnPush(const Position& pos, Move m) {
    if (movingType(pos, m) != Pawn || isPromotion(m)) return false;
    const Color us = pos.sideToMove();
    const int to = toSquare(m);
    const int rank = relativeRank(us, to);
    return (rank == 5 || rank == 6) && !pos.board[to + (us == White ? 8 : -8)];
}

inline bool isPawnFromSixth(const Position& pos, Move m) {
    return movingType(pos, m) == Pawn && relativeRank(pos.sideToMove(), fromSquare(m)) == 5;
}

// A piece stepping out of an attack without loss: neither a capture, a
// promotion nor a king move, from a square where it would be lost, to one
// where it is not.
inline bool isEscape(const Position& pos, Move m) {
    return !isTactical(pos, m) && movingType(pos, m) != King && kindOf(m) != Castling && !originSafe(pos, m) &&
           !seeLoses(pos, m);
}

// Makes m into `child`; false when it leaves the mover's king attacked.
inline bool makeLegalMove(const Position& pos, Position& child, Move m) {
    makeMove(pos, child, m);
    // The child's table bucket and cache entries load while its legality is tested.
    ttPrefetch(child.key);
    prefetchEvaluation(child);
    if (isKingAttackedFast(child, pos.sideToMove())) return false;
    child.inCheck = isKingAttackedFast(child, child.sideToMove());
    return true;
}

// The node's static evaluation, computed once per position record.
inline int staticEvaluation(Position& pos) {
    if (pos.inCheck) pos.staticEval = InCheckEval;
    else if (pos.staticEval == EvalNotComputed) pos.staticEval = evaluate(pos);
    return pos.staticEval;
}

// The static evaluation corrected by a table entry's score: an exact score
// replaces it, a lower bound may raise it, an upper bound may lower it.
inline int refineByTable(int eval, const TTEntry& entry, int ttScore) {
    if (isMateScore(ttScore)) return eval;
    switch (entry.bound()) {
        case ExactBound: return ttScore;
        case LowerBound: return std::max(eval, ttScore);
        case UpperBound: return std::min(eval, ttScore);
        default: return eval;
    }
}

// The best result of a full-window node so far: a better score is kept, and
// one above alpha also raises alpha and makes its move the best move.
struct BestResult {
    int score = -Infinity;
    Move move = NullMove;
    bool fromDraw = false;

    // Whether the score raised alpha.
    bool offer(int s, Move m, bool drawn, int& alpha) {
        if (s <= score) return false;
        score = s;
        fromDraw = drawn;
        if (s <= alpha) return false;
        alpha = s;
        move = m;
        return true;
    }
};

inline void setPv(PvLine& pv, Move m, const PvLine& child) {
    pv.moves[0] = m;
    int i = 0;
    for (; i < PvSlots - 2 && child.moves[i] != NullMove; ++i) pv.moves[i + 1] = child.moves[i];
    pv.moves[i + 1] = NullMove;
}

inline void storeKiller(SearchThread& st, int ply, Move m) {
    if (st.killers[ply][0] == m) return;
    st.killers[ply][1] = st.killers[ply][0];
    st.killers[ply][0] = m;
}

// The winning quiet move gains history, the other quiet moves searched at
// the node lose some; deeper nodes weigh more.
inline void updateHistory(const Position& pos, Move best, const Move* quiets, int count, int depth) {
    auto& table = (*pos.historyTable)[pos.sideToMove()];
    const std::int64_t w = std::min(depth, 64);
    for (int i = 0; i < count; ++i) {
        const Move m = quiets[i];
        std::int32_t& h = table[movingType(pos, m)][toSquare(m)];
        if (m == best) h += std::int32_t(((32640 - std::int64_t(h)) * w) >> 6);
        else h -= std::int32_t((std::int64_t(h) * w) >> 6);
    }
}

}  // namespace varnok
