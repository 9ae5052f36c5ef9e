#include "search/tree_search.h"

#include "board/exchange.h"
#include "board/move_picker.h"
#include "search/node_helpers.h"
#include "search/report.h"
#include "search/search_tables.h"
#include "search/threats.h"

namespace varnok {

namespace {

// Extensions are granted only while the extensions on the path stay below
// one and a half plies per ply searched.
bool extensionAllowed(const Position& pos, int ply) { return pos.extensionBudget < 2 * ply - ply / 2; }

// Legal replies in check give a forced line its extra depth.
int checkReplyExtension(const Position& pos, int replies) {
    if (!pos.inCheck) return 0;
    return replies == 1 ? 2 : replies == 2 ? 1 : 0;
}

// A pawn pushed toward promotion in the later game.
int pawnPushExtension(const Position& pos, Move m) {
    const int phase = gamePhase(pos);
    if (phase >= 49 || !isPawnPush(pos, m)) return 0;
    return phase < 25 ? 2 : 1;
}

// Extensions are capped at a ply, except that winning a piece into a pawn
// ending is looked at two plies deeper.
int finishExtension(const Position& child, int extension) {
    if (child.capturedType >= Knight && gamePhase(child) == 0) return 4;
    return std::min(extension, 2);
}

// A side with only pawns and its king may be in zugzwang: no null move.
bool hasPieces(const Position& pos, Color c) {
    return pos.byColour(c) & ~(pos.pieces(c, Pawn) | pos.pieces(c, King));
}

// A pawn on its sixth rank with the square ahead free can reach its seventh.
bool hasPawnNearSeventh(const Position& pos, Color c) {
    const Bitboard sixth = c == White ? Rank1BB << 40 : Rank1BB << 16;
    const Bitboard pawns = pos.pieces(c, Pawn) & sixth;
    const Bitboard ahead = c == White ? pawns << 8 : pawns >> 8;
    return ahead & ~pos.occupied;
}

bool tableCutoff(const TTEntry& entry, int ttScore, int beta) {
    switch (entry.bound()) {
        case ExactBound: return true;
        case LowerBound: return ttScore >= beta;
        case UpperBound: return ttScore < beta;
        default: return false;
    }
}

}  // namespace

// ---- Principal-variation nodes ----------------------------------------------

int searchPV(Position& pos, int alpha, int beta, int depth, int ply, PvLine& pv) {
    pv.moves[0] = NullMove;
    const int thread = pos.threadIndex;
    if (mustStop(thread)) return 0;
    pos.pvParity = std::uint8_t(ply);
    if (ply >= MaxPly) return staticEvaluation(pos) == InCheckEval ? 0 : pos.staticEval;
    SearchThread& st = searchThreads[thread];
    const int givenDepth = depth;

    // Step 1. At the frontier a node close to the window, or with something
    // hanging, gets one more ply before the quiescence search takes over.
    if (depth < 2) {
        bool extend = false;
        if (!pos.frontierExtended) {
            if (pos.inCheck) {
                extend = true;
            } else {
                const int eval = staticEvaluation(pos);
                extend = (eval < beta && eval >= beta - 99) || (eval >= alpha && eval <= beta + 99 && threatLevel(pos) > 0);
            }
        }
        if (!extend) return quiescence(pos, alpha, beta, 0, ply, &pv);
        pos.frontierExtended = 1;
        depth += 2;
    }

    // Step 2. Static evaluation and the table. A principal-variation node
    // never cuts off on the table; it takes the move, and the score of a
    // deep enough entry for the singular test.
    staticEvaluation(pos);
    TTEntry entry{};
    Move ttMove = NullMove;
    bool ttKnown = false;
    if (ttProbe(pos.key, entry)) {
        ttMove = entry.move;
        ttKnown = entry.depth >= depth - 6;
    }

    // Step 3. Internal deepening finds a first move where the table has none.
    const bool ttMoveBeforeLoop = ttMove != NullMove;
    if (!ttMove && depth > 9) {
        PvLine inner;
        searchPV(pos, alpha, beta, depth - 4, ply, inner);
        if (stopped(thread)) return 0;
        ttMove = inner.moves[0];
        ttKnown = ttProbe(pos.key, entry);
    }
    const int ttScore = ttKnown ? scoreFromTable(entry.score, ply) : 0;

    const int replies = pos.inCheck && depth > 5 ? countLegalReplies(pos) : 10;
    const Move killer1 = st.killers[ply][0], killer2 = st.killers[ply][1];
    const Move grandKiller1 = ply >= 2 ? st.killers[ply - 2][0] : NullMove;
    const Move grandKiller2 = ply >= 2 ? st.killers[ply - 2][1] : NullMove;

    MovePicker picker;
    openPicker(pos, picker, pos.inCheck ? PickEvasions : PickNormal, ttMove, killer1, killer2);
    const int alphaAtEntry = alpha;
    BestResult best;
    int legal = 0;
    Move quiets[MaxMoves];
    int quietCount = 0;

    for (Move m; (m = nextMove(picker)) != NullMove;) {
        if (isUnderPromotion(m) && depth <= 19) continue;
        // At one ply, a losing capture after the first move is not worth a search.
        if ((depth == 2 || depth == 3) && legal > 0 && !pos.inCheck && seeLoses(pos, m)) continue;
        Position child;
        if (!makeLegalMove(pos, child, m)) continue;
        ++legal;
        const bool quiet = !isTactical(pos, m);
        PvLine childPv;
        childPv.moves[0] = NullMove;
        int score;
        const bool drawn = scoreIfDrawn(child, ply, score);
        if (!drawn) {
            // Step 4. Extensions.
            int extension = 0;
            if (extensionAllowed(pos, ply)) {
                extension = checkReplyExtension(pos, replies);
                if (child.inCheck) extension += seeLoses(pos, m) ? 1 : 2;
                extension += pawnPushExtension(pos, m);
                if (isCapture(pos, m) && depth > 5 && !seeLoses(pos, m)) extension += 1;
                // Singular: the table move is extended when every other move
                // falls clearly short of its score.
                if (m == ttMove && depth > 15 && ttKnown && (extension == 0 || (extension == 1 && !pos.inCheck)) &&
                    (entry.depth >= depth - 10 || !ttMoveBeforeLoop)) {
                    const int bound = ttScore - depth / 2;
                    const int result = searchZW(pos, bound, depth - 10, ply, m, false);
                    if (stopped(thread)) return 0;
                    if (result < bound) extension += 1;
                }
                extension = finishExtension(child, extension);
            }
            child.extensionBudget += extension;
            const int newDepth = depth + extension;

            // Step 5. The first move gets the full window; later moves must
            // first beat alpha in a zero-window search.
            if (legal == 1) {
                score = -searchPV(child, -beta, -alpha, newDepth - 2, ply + 1, childPv);
            } else if (depth >= 6 && depth <= 15 && isEscape(pos, m)) {
                score = -searchZW(child, -alpha, newDepth - 1, ply + 1, NullMove, false);
                if (score > alpha && !stopped(thread))
                    score = -searchPV(child, -beta, -alpha, newDepth - 2, ply + 1, childPv);
            } else if (extension == 0 && m != killer1 && m != killer2 && m != grandKiller1 && m != grandKiller2 &&
                       newDepth > 6 && pvReduction(legal) > 1 && quiet && searchOptions.useLmr && best.score > -31800) {
                if (newDepth < 10 && createsThreat(child)) {
                    score = -searchZW(child, -alpha, newDepth - 2, ply + 1, NullMove, false);
                } else {
                    pos.reducedChild = 1;
                    score = -searchZW(child, -alpha, newDepth - 2 - pvReduction(legal), ply + 1, NullMove, false);
                    pos.reducedChild = 0;
                    if (score > alpha && !stopped(thread))
                        score = -searchZW(child, -alpha, newDepth - 1, ply + 1, NullMove, false);
                }
                if (score > alpha && !stopped(thread))
                    score = -searchPV(child, -beta, -alpha, newDepth - 2, ply + 1, childPv);
            } else {
                score = -searchZW(child, -alpha, newDepth - 2, ply + 1, NullMove, false);
                if (score > alpha && !stopped(thread))
                    score = -searchPV(child, -beta, -alpha, newDepth - 2, ply + 1, childPv);
            }
        }
        if (stopped(thread)) return 0;
        if (quiet && quietCount < MaxMoves) quiets[quietCount++] = m;
        if (best.offer(score, m, drawn, alpha)) setPv(pv, m, childPv);
        if (score >= beta) {
            if (quiet && !pos.inCheck) storeKiller(st, ply, m);
            break;
        }
    }

    if (legal == 0) return pos.inCheck ? ply - Mate : 0;
    if (best.move && !isTactical(pos, best.move)) updateHistory(pos, best.move, quiets, quietCount, depth);
    if (!best.fromDraw) {
        const Bound bound = best.score >= beta ? LowerBound : best.score > alphaAtEntry ? ExactBound : UpperBound;
        ttStore(pos.key, givenDepth, scoreToTable(best.score, ply), bound, bound == UpperBound ? NullMove : best.move, 0,
                searchOptions.analyseMode);
    }
    return best.score;
}

// ---- Zero-window nodes --------------------------------------------------------

int searchZW(Position& pos, int beta, int depth, int ply, Move excluded, bool afterNull, Move* bestMoveOut) {
    const int thread = pos.threadIndex;
    if (mustStop(thread)) return 0;
    pos.reducedChild = 0;
    if (ply >= MaxPly) return staticEvaluation(pos) == InCheckEval ? 0 : pos.staticEval;
    SearchThread& st = searchThreads[thread];
    const Color us = pos.sideToMove();
    const int givenDepth = depth;
    // Cut-node parity: odd plies below the nearest principal-variation node.
    const int parity = (ply - pos.pvParity) & 1;

    // Step 1. Static evaluation; the node improves on the one two plies up.
    int eval = staticEvaluation(pos);
    const Position* twoUp = ply >= 2 ? pos.previous->previous : nullptr;
    const bool improving = !twoUp || eval >= twoUp->staticEval || twoUp->staticEval == InCheckEval;

    // Step 2. The frontier: a node right at beta, or one whose last move
    // threatens something, gets one more ply.
    if (depth < 2) {
        const bool extend = !pos.frontierExtended && !pos.inCheck && !excluded &&
                            ((beta - 10 <= eval && eval <= beta + 9) ||
                             (beta <= eval && eval < beta + 75 && createsThreat(pos) > 0));
        if (!extend) return quiescence(pos, beta - 1, beta, 0, ply, nullptr);
        pos.frontierExtended = 1;
        depth += 2;
    }

    // Step 3. The table cuts off when its entry is deep enough and its bound
    // allows; a shallower entry still gives its move and score.
    TTEntry entry{};
    bool hit = false;
    Move ttMove = NullMove;
    int ttScore = 0;
    if (!excluded && ttProbe(pos.key, entry)) {
        hit = true;
        ttMove = entry.move;
        ttScore = scoreFromTable(entry.score, ply);
        if (entry.depth >= depth && tableCutoff(entry, ttScore, beta)) return ttScore;
    }

    // Step 4. Pruning before any move is searched.
    if (!pos.inCheck) {
        // Razoring: hopelessly below beta near the leaves.
        if (depth <= 7 && eval < beta - 1250) return eval;
        if (hit) eval = refineByTable(eval, entry, ttScore);

        const bool nullAllowed = searchOptions.nullMovePruning && !afterNull && !isMateScore(beta) && eval >= beta + 5;
        // Static null move: far enough above beta to trust the evaluation.
        if (nullAllowed && depth >= 2 && depth <= 9) {
            if (eval + 70 * (1 - parity) - StaticNullMargin[depth] >= beta) return beta;
            if (depth <= 3) {
                const bool quietArrival = !pos.previous->inCheck && !pos.capturedType;
                const int threat = quietArrival ? createsThreat(pos) : threatLevel(pos);
                if (eval - ThreatAllowance[threat] - ThreatMargin[depth] >= beta) return beta;
            }
        }
        // Null move: passing still holds beta, so a real move will too.
        // Just above beta at a node expected to fail high anyway it is skipped.
        if (nullAllowed && depth > 5 && hasPieces(pos, us) && !(parity == 0 && eval <= beta + 14)) {
            const int base = gamePhase(pos) < 24 ? 2500 : 3500;
            const int reduction = (base + 250 * depth + nullReduction(eval - beta)) / 1000;
            Position child;
            makeMove(pos, child, NullMove);
            ttPrefetch(child.key);
            prefetchEvaluation(child);
            const int nullScore = -searchZW(child, 1 - beta, depth - 2 - reduction, ply + 1, NullMove, true);
            if (stopped(thread)) return 0;
            // A reduced late move that loses this clearly even after passing
            // is refuted at once, so its parent searches it again in full.
            if (pos.previous && pos.previous->reducedChild && nullScore < beta - 200) return nullScore;
            if (nullScore >= beta) {
                if (depth < 16) return beta;
                const int verified = searchZW(pos, beta, depth - 10, ply, NullMove, true);
                if (stopped(thread)) return 0;
                if (verified >= beta) return beta;
            }
        }
        // Internal deepening finds a first move where the table has none;
        // its search, 8 half plies shallower, must still be a full one.
        if (depth > searchOptions.internalDeepeningDepth && depth >= MinInternalDeepeningDepth && !ttMove && (eval + 100 >= beta || parity == 1)) {
            Move found = NullMove;
            searchZW(pos, beta, depth - 8, ply, NullMove, afterNull, &found);
            if (stopped(thread)) return 0;
            ttMove = found;
        }
        // Razoring at one ply.
        if ((depth == 2 || depth == 3) && eval < beta - 120 && pos.lastMove != NullMove)
            return quiescence(pos, beta - 1, beta, 0, ply, nullptr);
    }

    // Step 5. Futility: too far below beta for a quiet move to help, so only
    // tactical moves are tried, and standing pat is the floor. The margin's
    // open and end scales are equal, so the phase does not change it.
    PickerKind kind = pos.inCheck ? PickEvasions : PickNormal;
    int best = -Infinity;
    bool futile = false;
    if (!pos.inCheck && depth <= searchOptions.futilityDepth) {
        int margin = FutilityMargin[depth];
        if (hasPawnNearSeventh(pos, us)) margin += 10 * depth - 10;
        if (eval + margin < beta) {
            futile = true;
            kind = depth <= 9 ? PickTacticalChecks : PickFutilityDeep;
            best = eval;
        }
    }

    const int replies = pos.inCheck && depth >= 14 ? countLegalReplies(pos) : 10;
    const Move killer1 = st.killers[ply][0], killer2 = st.killers[ply][1];
    const Move counter = pos.lastMove ? st.counterMoves[us][pos.movedType][pos.lastMove & 4095] : NullMove;
    MovePicker picker;
    openPicker(pos, picker, kind, ttMove, killer1, pos.lastMove ? counter : killer2);
    CheckTest givesCheck(pos);

    Move bestMove = NullMove, firstMove = NullMove;
    bool bestIsDraw = false, quietSearched = false;
    int legal = 0;
    Move quiets[MaxMoves];
    int quietCount = 0;

    // Step 6. The move loop.
    for (Move m; (m = nextMove(picker)) != NullMove;) {
        if (m == excluded) continue;
        if (isUnderPromotion(m) && depth < 30) continue;
        const bool tactical = isTactical(pos, m);
        const bool capture = isCapture(pos, m);
        const bool killer = m == killer1 || m == killer2;

        // Late-move pruning: once enough moves failed, quiet ones that
        // neither check nor push a pawn to its seventh rank are dropped, and
        // so are quiet moves that lose material.
        if (!pos.inCheck && depth < 10 && best >= -31800 && !killer && !tactical && kindOf(m) != Castling) {
            const int limit = LateMoveCount[parity][depth];
            const bool late = legal > limit || (quietSearched && !improving && legal > limit - 3);
            if ((late || (depth >= 6 && seeLoses(pos, m))) && !isPawnFromSixth(pos, m) && !givesCheck(m)) continue;
        }
        if (legal >= 2 && depth <= 5 && seeLoses(pos, m)) continue;

        Position child;
        if (!makeLegalMove(pos, child, m)) continue;
        ++legal;
        if (!firstMove) firstMove = m;
        int score;
        const bool drawn = scoreIfDrawn(child, ply, score);
        if (!drawn) {
            // Step 7. Extensions.
            int extension = 0;
            bool pushed = false;
            if (extensionAllowed(pos, ply)) {
                extension = checkReplyExtension(pos, replies);
                if (child.inCheck) {
                    extension += 1;
                    if (m == ttMove && parity == 1) extension += 1;
                    // Checking again after a check, when a draw by perpetual would do.
                    if (pos.previous && pos.previous->inCheck && searchLimits.drawScore >= beta) extension += 1;
                }
                if (const int push = pawnPushExtension(pos, m)) {
                    extension += push;
                    pushed = true;
                }
                // Recapturing a piece after an exchange began.
                if (m == ttMove && pos.lastMove && toSquare(m) == toSquare(pos.lastMove) &&
                    typeOf(pos.board[toSquare(m)]) >= Knight && pos.previous && pos.previous->capturedType)
                    extension += 1;
                if (extension == 0 && m == ttMove && !pos.inCheck && depth >= 6 && (depth <= 15 || parity == 0) &&
                    (!capture || eval <= beta + 9))
                    extension = 1;
                // Singular: at a cut node the table move gets two more plies
                // when every other move falls clearly short of its bound.
                if (m == ttMove && depth > 15 && parity == 1 && !excluded && extension < 2 && hit &&
                    entry.bound() == LowerBound && entry.depth >= depth / 2) {
                    const int bound = std::min(beta, ttScore) - 20;
                    const int result = searchZW(pos, bound, depth / 2, ply, m, afterNull);
                    if (stopped(thread)) return 0;
                    if (result < bound) extension += 2;
                }
                extension = finishExtension(child, extension);
            }
            child.extensionBudget += extension;
            const int newDepth = depth + extension;

            // Step 8. Late-move reductions.
            if (newDepth < 7) {
                score = -searchZW(child, 1 - beta, newDepth - 2, ply + 1, NullMove, false);
            } else {
                const int n = legal;
                int r = n > 1 ? zeroWindowReduction(n) : 0;
                if (parity == 1 && !pos.inCheck && !pushed && depth > 8) r += 2;
                if (pos.inCheck) r = n >= 3 - parity ? (parity == 1 && n >= 3 ? 3 : 2) : 0;
                if (newDepth <= 15 && isEscape(pos, m)) r -= 2;
                const int history = (*pos.historyTable)[us][movingType(pos, m)][toSquare(m)];
                if (newDepth >= 14) {
                    if (history < historyThreshold(n)) r += 1;
                    if (history >= 20001) r = 0;
                }
                r = std::min(r, 9);
                bool reduce = history <= 24000 && r > 1 && !killer && searchOptions.useLmr && best > -31800 && m != counter;
                if (reduce && capture) {
                    r -= 5;
                    reduce = r > 1;
                }
                if (reduce && newDepth <= 9 && createsThreat(child)) {
                    r -= 2;
                    reduce = r > 1;
                }
                if (newDepth < 14) r = std::min(r, 6);
                if (reduce) {
                    pos.reducedChild = 1;
                    score = -searchZW(child, 1 - beta, newDepth - 2 - r, ply + 1, NullMove, false);
                    pos.reducedChild = 0;
                    if (score >= beta && !stopped(thread))
                        score = -searchZW(child, 1 - beta, newDepth - 2, ply + 1, NullMove, false);
                } else {
                    score = -searchZW(child, 1 - beta, newDepth - 2, ply + 1, NullMove, false);
                }
            }
        }
        if (stopped(thread)) return 0;
        if (!tactical) {
            quietSearched = true;
            if (quietCount < MaxMoves) quiets[quietCount++] = m;
        }
        if (score > best) {
            best = score;
            bestMove = m;
            bestIsDraw = drawn;
            if (score >= beta) break;
        }
    }

    // Step 9. Mate, stalemate, and what a quiet cutoff teaches the ordering.
    if (legal == 0 && !futile) return pos.inCheck ? ply - Mate : 0;
    if (best >= beta && bestMove && !isTactical(pos, bestMove) && !pos.inCheck) {
        const bool wasKiller = bestMove == killer1 || bestMove == killer2;
        storeKiller(st, ply, bestMove);
        if (pos.lastMove && !wasKiller && bestMove != firstMove)
            st.counterMoves[us][pos.movedType][pos.lastMove & 4095] = bestMove;
        updateHistory(pos, bestMove, quiets, quietCount, depth);
    }
    if (!excluded && !bestIsDraw) {
        const bool cut = best >= beta;
        ttStore(pos.key, givenDepth, scoreToTable(best, ply), cut ? LowerBound : UpperBound, cut ? bestMove : NullMove,
                parity, searchOptions.analyseMode);
    }
    if (bestMoveOut) *bestMoveOut = bestMove;
    return best;
}

// ---- The root ---------------------------------------------------------------------

namespace {

MultiPvRecord& multiPvRecordOf(Move m) {
    for (int i = 0; i < multiPvRecordCount; ++i)
        if (multiPvRecords[i].move == m) return multiPvRecords[i];
    MultiPvRecord& r = multiPvRecords[multiPvRecordCount++];
    r.move = m;
    return r;
}

// The score the remaining root moves must beat to enter the best multiPv
// lines of this iteration; -Infinity while fewer lines are known.
int multiPvAlpha(int multiPv, int iteration) {
    int scores[MaxMoves];
    int count = 0;
    for (int i = 0; i < multiPvRecordCount; ++i)
        if (multiPvRecords[i].iteration == iteration) scores[count++] = multiPvRecords[i].score;
    if (count < multiPv) return -Infinity;
    std::nth_element(scores, scores + multiPv - 1, scores + count, std::greater<>());
    return scores[multiPv - 1];
}

}  // namespace

int searchRoot(Position& root, int depth, int alpha, int beta, int iteration) {
    const int thread = root.threadIndex;
    if (mustStop(thread)) return 0;
    SearchThread& st = searchThreads[thread];
    root.staticEval = EvalNotComputed;
    staticEvaluation(root);
    root.extensionBudget = -8;
    root.pvParity = 0;
    root.frontierExtended = 0;

    const bool mainThread = thread == 0;
    const int multiPv = mainThread ? searchOptions.multiPV : 1;
    const bool reportLines = mainThread && !benchMode;
    const bool showCurrentMove = reportLines && depth > 10 && !searchOptions.minimalReporting && searchElapsed() > 3.0;

    int best = -Infinity;
    int bestIndex = -1;
    int legal = 0, fullWindowSearches = 0;
    for (int i = 0; i < st.rootMoveCount; ++i) {
        RootMove& rm = st.rootMoves[i];
        const Move m = rm.move;
        Position child;
        if (!makeLegalMove(root, child, m)) continue;
        st.rootMoveNumber = ++legal;
        if (showCurrentMove) printCurrentMove(m, legal);
        const std::uint64_t nodesBefore = threadRecords[thread].nodeCount.load(std::memory_order_relaxed);

        int extension = 0;
        if (child.inCheck) extension = 1;
        else if (isCapture(root, m) && !seeLoses(root, m)) extension = 1;
        else if (isPawnPush(root, m) && !seeLoses(root, m)) extension = 2;
        child.extensionBudget += extension;
        const int newDepth = depth + extension;

        PvLine childPv;
        childPv.moves[0] = NullMove;
        int score = -Infinity;
        bool fullWindow = false, dropped = false;
        if (scoreIfDrawn(child, 0, score)) {
            fullWindow = true;
        } else if (legal == 1 || (multiPv > 1 && fullWindowSearches < multiPv)) {
            score = -searchPV(child, -beta, -alpha, newDepth - 2, 1, childPv);
            fullWindow = true;
        } else {
            // A late quiet move first has to hold alpha at reduced depth.
            if (extension == 0 && !isTactical(root, m) && depth > 6 && legal > 4 && searchOptions.useLmr && best > -31800) {
                score = -searchZW(child, -alpha, depth + (legal < 10 ? 1 : 0) - 5, 1, NullMove, false);
                dropped = score <= alpha;
            }
            if (!dropped && !stopped(thread)) {
                score = -searchZW(child, -alpha, newDepth - 2, 1, NullMove, false);
                if (score > alpha && !stopped(thread)) {
                    score = -searchPV(child, -beta, -alpha, newDepth - 2, 1, childPv);
                    fullWindow = true;
                }
            }
        }
        if (stopped(thread)) return 0;
        rm.nodes += threadRecords[thread].nodeCount.load(std::memory_order_relaxed) - nodesBefore;
        if (dropped) continue;

        if (multiPv > 1 && fullWindow) {
            ++fullWindowSearches;
            MultiPvRecord& record = multiPvRecordOf(m);
            record.score = score;
            record.iteration = iteration;
            setPv(record.pv, m, childPv);
        }
        if (score > best) {
            const char* bound = score >= beta ? " lowerbound" : score > alpha ? "" : " upperbound";
            best = score;
            bestIndex = i;
            setPv(st.rootPv, m, childPv);
            storeKiller(st, 0, m);
            if (reportLines && multiPv == 1) printBestLine(iteration, score, bound, st.rootPv);
            if (multiPv == 1 && score > alpha) alpha = score;
            if (score >= beta) break;
        }
        if (multiPv > 1 && iteration > 4) alpha = std::max(alpha, multiPvAlpha(multiPv, iteration));
    }

    // The best move leads the next iteration; the others keep their order.
    if (bestIndex > 0) {
        const RootMove first = st.rootMoves[bestIndex];
        for (int i = bestIndex; i > 0; --i) st.rootMoves[i] = st.rootMoves[i - 1];
        st.rootMoves[0] = first;
    }
    return best;
}

}  // namespace varnok
