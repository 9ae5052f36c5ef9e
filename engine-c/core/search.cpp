#include "search.h"

#include "clock.h"
#include "evaluate.h"
#include "hash_table.h"
#include "history.h"
#include "move_order.h"
#include "move_picker.h"
#include "movegen.h"
#include "see.h"

namespace tovek {

StateRecord* search_root = nullptr;
MoveCode pv_best_move = NoMove;

namespace {

constexpr int RazorMargin[4] = {0, 64, 128, 192};
constexpr int FutilityMargin[4] = {0, 80, 160, 320};
// Endgame material values in centipawns, for delta pruning.
constexpr int DeltaValue[7] = {0, 106, 345, 345, 584, 1035, 0};
constexpr int DeltaMargin = 110;

int ply() { return int(board.st - search_root); }

// Too deep to go on: past the ply limit, or about to fill the state stack.
bool out_of_room(int limit) {
    return ply() > limit || board.st >= board.stack + StackSize - 2;
}

int mated_score() { return ply() - Infinity; }
// The best the side to move can reach: mating with its next move.
int mating_score() { return Infinity - ply() - 1; }

// The current position occurred 4, 6, 8, ... plies back with only reversible
// moves since; positions of the game before the search root count too.
bool is_repetition() {
    const StateRecord* st = board.st;
    if (st - board.stack < 4 || !st[0].reversible || !st[-1].reversible || !st[-2].reversible)
        return false;
    for (const StateRecord* p = st - 3; p - 1 >= board.stack; p -= 2) {
        if (!p->reversible) return false;
        if ((p - 1)->key == st->key) return true;
        if (!(p - 1)->reversible) return false;
    }
    return false;
}

bool has_piece(Color c) {
    return board.colours[c] & ~board.pieces_of(c, Pawn) & ~board.pieces_of(c, King);
}

bool pawn_on_seventh(Color c) {
    return board.pieces_of(c, Pawn) & row_bb(c == White ? 1 : 6);
}

// A quiet move that refuted or led: killer and history credit.
void reward_quiet(MoveCode m, int depth) {
    StateRecord& st = *board.st;
    if (m != st.killer1) {
        st.killer2 = st.killer1;
        st.killer1 = m;
    }
    std::int32_t& h = History[board.mailbox[from_sq(m)]][to_sq(m)];
    h += depth * depth;
    // Keeps a very long search clear of overflow; the order stays the same.
    if (h > (1 << 30))
        for (auto& row : History)
            for (std::int32_t& v : row) v /= 2;
}

// The table's verdict for a zero-window node: a score that settles it, or
// nothing. Fills in the hash move on a key match.
bool probe_cutoff(int beta, int depth, MoveCode& hashMove, int& score) {
    const HashEntry& e = hash_slot(board.st->key);
    if (e.key != board.st->key) return false;
    hashMove = e.move;
    if (e.depth < depth) return false;
    score = score_from_hash(e.score, ply());
    return e.bound == ExactBound || (e.bound == LowerBound && score >= beta) ||
           (e.bound == UpperBound && score < beta);
}

MoveCode probe_move() {
    const HashEntry& e = hash_slot(board.st->key);
    return e.key == board.st->key ? e.move : NoMove;
}

// Evasions scored like the root moves and taken largest first (unsigned).
void generate_ordered_evasions(MoveList& list, MoveCode hashMove) {
    generate_evasions(list);
    for (MoveEntry& e : list)
        e.score = full_order_score(e.move, hashMove, *board.st,
                                   History[board.mailbox[from_sq(e.move)]][to_sq(e.move)]);
}

// What every zero-window node tests first: the stop flag, the ply limit,
// repetition and the table. True when `score` settles the node.
bool zero_window_entry(int beta, int depth, MoveCode& hashMove, int& score) {
    score = 0;
    if (search_stopped || is_repetition()) return true;
    if (out_of_room(MaxSearchPly)) {
        score = static_eval();
        return true;
    }
    // Mate-distance bound: not even a mate with the next move reaches beta.
    score = mating_score();
    if (score < beta) return true;
    return probe_cutoff(beta, depth, hashMove, score);
}

// The child of a zero-window node at depth 0 or below: quiescence.
int quiesce_child(int beta) { return -quiesce(-beta, 1 - beta, true); }

}  // namespace

int search_nonpv(int beta, int depth) {
    MoveCode hashMove = NoMove;
    int settled;
    if (zero_window_entry(beta, depth, hashMove, settled)) return settled;

    const Color us = board.side;
    const int e = static_eval();
    if (depth <= 3) {
        // Razoring: far below beta, only captures can save the node.
        const int razor = RazorMargin[depth];
        if (beta < 31000 && e + razor < beta && !hashMove && !pawn_on_seventh(us)) {
            int s = quiesce(beta - razor - 1, beta - razor, true);
            if (s < beta - razor) return s;
        }
        // Static null move: far enough above beta that a quiet move keeps it.
        const int margin = FutilityMargin[depth];
        if (beta > -31000 && e - margin >= beta && has_piece(us)) return e - margin;
    }

    // Null move, skipped without pieces where zugzwang is likely.
    if (depth >= 2 && beta > -31000 && e >= beta && has_piece(us)) {
        const int reduction = depth / 4 + 3 + (beta < e - 100 ? 1 : 0);
        make_null_move();
        const int s = reduction < depth ? -search_nonpv(1 - beta, depth - reduction) : quiesce_child(beta);
        unmake_null_move();
        if (search_stopped) return 0;
        if (s >= beta) {
            hash_store(board.st->key, NoMove, s, LowerBound, depth, ply());
            return s;
        }
    }

    int best = mated_score();
    if (best >= beta) return best;

    // Where only a mate decides (a shorter one than found, or a longer
    // defence), late moves are neither pruned nor reduced: either would
    // pass over the one move that mates sooner or holds out longer.
    const bool mateWindow = beta > MateBound || beta <= -MateBound;
    MovePicker picker(hashMove);
    int searched = 0;
    while (const MoveCode m = picker.next_move()) {
        if (!make_move(m)) continue;
        const Stage stage = picker.stage();
        int s;
        if (board.st->in_check) {
            s = -search_check(1 - beta, depth);
        } else if (depth == 1) {
            s = quiesce_child(beta);
        } else if ((stage == Stage::Quiets || stage == Stage::BadCaptures) && searched >= 3 &&
                   !mateWindow) {
            const bool quiet = stage == Stage::Quiets;
            // Move-count pruning: late quiet moves are not searched at all.
            if (quiet && searched > depth * depth + 3) {
                unmake_move(m);
                continue;
            }
            int reduced = depth - 2;
            if (quiet) {
                if (searched >= 7 && reduced > 0) reduced = depth - 3;
                if (searched >= 15 && reduced > 0) reduced = depth - 4;
                if (searched >= 31 && reduced > 0) reduced = depth - 5;
            }
            s = reduced > 0 ? -search_nonpv(1 - beta, reduced) : quiesce_child(beta);
            if (s >= beta) s = -search_nonpv(1 - beta, depth - 1);
        } else {
            s = -search_nonpv(1 - beta, depth - 1);
        }
        unmake_move(m);
        if (search_stopped) return 0;
        ++searched;
        if (s > best) {
            best = s;
            if (s >= beta) {
                hash_store(board.st->key, m, s, LowerBound, depth, ply());
                if (is_quiet(m)) reward_quiet(m, depth);
                return s;
            }
        }
    }
    // Not in check here, so no legal move is stalemate.
    if (!searched) return 0;
    hash_store(board.st->key, NoMove, best, UpperBound, depth, ply());
    poll();
    return best;
}

int search_check(int beta, int depth) {
    MoveCode hashMove = NoMove;
    int settled;
    if (zero_window_entry(beta, depth, hashMove, settled)) return settled;
    int best = mated_score();
    if (best >= beta) return best;

    MoveList list;
    generate_ordered_evasions(list, hashMove);
    for (int i = 0; i < list.count; ++i) {
        const MoveCode m = select_unsigned(list, i).move;
        if (!make_move(m)) continue;
        int s;
        if (board.st->in_check) s = -search_check(1 - beta, depth);
        else if (depth > 1) s = -search_nonpv(1 - beta, depth - 1);
        else s = quiesce_child(beta);
        unmake_move(m);
        if (search_stopped) return 0;
        if (s > best) {
            best = s;
            if (s >= beta) {
                hash_store(board.st->key, m, s, LowerBound, depth, ply());
                return s;
            }
        }
    }
    hash_store(board.st->key, NoMove, best, UpperBound, depth, ply());
    poll();
    return best;
}

int search_pv(int alpha, int beta, int depth) {
    pv_best_move = NoMove;
    if (search_stopped) return 0;
    if (depth <= 0) return quiesce(alpha, beta, true);
    if (out_of_room(MaxSearchPly)) return static_eval();
    if (is_repetition()) return 0;
    int best = mated_score();
    if (best >= beta) return best;
    if (mating_score() <= alpha) return mating_score();

    MoveCode hashMove = probe_move();
    // Internal iterative deepening: a shallower search finds a first move.
    if (depth > 2 && !hashMove) {
        search_pv(alpha, beta, depth - 2);
        if (search_stopped) return 0;
        hashMove = pv_best_move;
    }

    StateRecord& st = *board.st;
    const bool inCheck = st.in_check;
    const int eval = static_eval();
    st.static_eval = std::int16_t(eval);
    const StateRecord* previous = board.st > board.stack ? board.st - 1 : nullptr;

    MovePicker picker(hashMove);
    MoveList evasions;
    if (inCheck) generate_ordered_evasions(evasions, hashMove);
    int nextEvasion = 0;
    auto next_move = [&]() -> MoveCode {
        if (!inCheck) return picker.next_move();
        return nextEvasion < evasions.count ? select_unsigned(evasions, nextEvasion++).move : NoMove;
    };

    MoveCode bestMove = NoMove;
    int legal = 0;
    while (const MoveCode m = next_move()) {
        // A recapture that only restores the balance is searched one ply deeper.
        const bool recapture = previous && is_capture(m) && to_sq(m) == to_sq(previous->move) &&
                               eval + 50 < -previous->static_eval && see_ok(m);
        if (!make_move(m)) continue;
        const bool givesCheck = board.st->in_check;
        const int childDepth = givesCheck || recapture ? depth : depth - 1;
        int s;
        if (legal == 0) {
            s = -search_pv(-beta, -alpha, childDepth);
        } else {
            s = childDepth == 0 ? -quiesce(-alpha - 1, -alpha, true)
                : givesCheck    ? -search_check(-alpha, childDepth)
                                : -search_nonpv(-alpha, childDepth);
            if (s > alpha) s = -search_pv(-beta, -alpha, childDepth);
        }
        unmake_move(m);
        if (search_stopped) return 0;
        ++legal;
        if (s > best) {
            if (s > alpha) {
                if (s >= beta) {
                    hash_store(st.key, m, s, LowerBound, depth, ply());
                    if (is_quiet(m)) reward_quiet(m, depth);
                    pv_best_move = m;
                    return s;
                }
                alpha = s;
                bestMove = m;
            }
            best = s;
        }
    }
    if (!legal) {
        pv_best_move = NoMove;
        return inCheck ? mated_score() : 0;
    }
    if (bestMove) {
        hash_store(st.key, bestMove, best, ExactBound, depth, ply());
        if (is_quiet(bestMove)) reward_quiet(bestMove, depth);
    } else {
        hash_store(st.key, NoMove, best, UpperBound, depth, ply());
    }
    poll();
    pv_best_move = bestMove;
    return best;
}

namespace {

// The fail-soft bounds of a quiescence node.
struct QuiescenceWindow {
    int alpha, beta, best;

    // Takes a child's score; true when it reaches beta.
    bool raise(int s) {
        if (s <= best) return false;
        best = s;
        if (s > alpha) {
            if (s >= beta) return true;
            alpha = s;
        }
        return false;
    }
};

enum class LoopEnd { Exhausted, Cutoff, Stopped };

// Tries the moves largest score first (generation order among equals),
// passing over those the exchange test rejects when `screened`.
LoopEnd quiesce_moves(MoveList& list, QuiescenceWindow& w, bool screened) {
    for (int i = 0; i < list.count; ++i) {
        const MoveCode m = select_signed(list, i).move;
        if ((screened && !see_ok(m)) || !make_move(m)) continue;
        const int s = board.st->in_check ? -quiesce_check(-w.beta, -w.alpha)
                                         : -quiesce(-w.beta, -w.alpha, false);
        unmake_move(m);
        if (search_stopped) return LoopEnd::Stopped;
        if (w.raise(s)) return LoopEnd::Cutoff;
    }
    return LoopEnd::Exhausted;
}

}  // namespace

int quiesce(int alpha, int beta, bool checks) {
    if (search_stopped) return 0;
    if (out_of_room(StackSize)) return static_eval();
    if (is_repetition()) return 0;
    const int e = static_eval();
    const Color them = ~board.side;
    Bitboard targets = board.colours[them];
    QuiescenceWindow w{alpha, beta, e};
    if (e > alpha) {
        if (e >= beta) return e;
        w.alpha = e;
    } else {
        // Delta pruning: victims too small to lift the score to alpha are
        // left out, and the best score counts them as if taken.
        for (int t = Pawn; t <= Queen; ++t) {
            if (e >= alpha - DeltaValue[t] - DeltaMargin) break;
            targets &= ~board.pieces_of(them, PieceType(t));
            w.best = e + DeltaMargin + DeltaValue[t];
        }
    }

    MoveList captures;
    generate_captures(captures, targets);
    for (MoveEntry& entry : captures) entry.score = capture_score(entry.move);
    LoopEnd end = quiesce_moves(captures, w, true);
    if (end == LoopEnd::Exhausted && checks) {
        MoveList quietChecks;
        generate_quiet_checks(quietChecks);
        end = quiesce_moves(quietChecks, w, true);
    }
    if (end == LoopEnd::Stopped) return 0;
    if (end == LoopEnd::Cutoff) return w.best;
    poll();
    return w.best;
}

int quiesce_check(int alpha, int beta) {
    if (search_stopped) return 0;
    if (out_of_room(StackSize)) return static_eval();
    if (is_repetition()) return 0;
    QuiescenceWindow w{alpha, beta, mated_score()};
    if (w.best >= beta) return w.best;

    MoveList evasions;
    generate_evasions(evasions);
    for (MoveEntry& e : evasions)
        e.score = is_capture(e.move) ? capture_score(e.move) * captured_of(e.move) : 0;
    const LoopEnd end = quiesce_moves(evasions, w, false);
    if (end == LoopEnd::Stopped) return 0;
    if (end == LoopEnd::Cutoff) return w.best;
    poll();
    return w.best;
}

}  // namespace tovek
