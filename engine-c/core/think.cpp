// The root: iterative deepening over the legal moves, with the clock tested
// between iterations.
#include <cstdlib>

#include "clock.h"
#include "evaluate.h"
#include "hash_table.h"
#include "history.h"
#include "move_order.h"
#include "movegen.h"
#include "search.h"
#include "settings.h"
#include "thinking.h"

namespace tovek {

namespace {

// Scores of iteration 1 are kept in the list, shifted clear of the ordering
// scores, for the easy-move test.
constexpr int FirstIterationOffset = 100000;
constexpr int EasyMoveMargin = 200;
constexpr int FailLowMargin = 50;
constexpr int KillerPlies = 64;

void collect_legal_moves(MoveList& list) {
    if (board.st->in_check) {
        generate_evasions(list);
    } else {
        generate_captures(list, board.colours[~board.side]);
        generate_quiets(list);
    }
    for (int i = 0; i < list.count;) {
        if (make_move(list.moves[i].move)) {
            unmake_move(list.moves[i].move);
            ++i;
        } else {
            list.remove_at(i);
        }
    }
}

void order_root_moves(MoveList& list) {
    const HashEntry& e = hash_slot(board.st->key);
    const MoveCode hashMove = e.key == board.st->key ? e.move : NoMove;
    StateRecord& root = *board.st;
    if (board.st + 2 < board.stack + StackSize) {
        root.killer1 = board.st[2].killer1;
        root.killer2 = board.st[2].killer2;
    }
    for (MoveEntry& entry : list)
        entry.score = full_order_score(entry.move, hashMove, root,
                                       History[board.mailbox[from_sq(entry.move)]][to_sq(entry.move)]);
    for (int i = 0; i < list.count; ++i) select_unsigned(list, i);
}

void reset_search_memory() {
    clear_history();
    StateRecord* last = board.st + KillerPlies;
    if (last > board.stack + StackSize) last = board.stack + StackSize;
    for (StateRecord* p = board.st; p < last; ++p) p->killer1 = p->killer2 = NoMove;
    node_count = 0;
}

// Moves list entry i to the front, the ones before it shifting down.
void move_to_front(MoveList& list, int i) {
    const MoveEntry chosen = list.moves[i];
    for (int j = i; j > 0; --j) list.moves[j] = list.moves[j - 1];
    list.moves[0] = chosen;
}

}  // namespace

MoveCode think() {
    const bool clockOn = settings.depth_limit > 98;
    if (clockOn) {
        start_clock();
        const std::uint32_t hard = search_clock.hard_ms;
        search_clock.next_checkpoint = hard > 0 && hard < 5000 ? 10000 : 1000000;
    } else {
        search_clock.start_ms = tick_ms();
        search_clock.target_ms = search_clock.hard_ms = 0;
        search_clock.next_checkpoint = 1000000;
    }
    search_stopped = false;
    search_root = board.st;

    MoveList list;
    collect_legal_moves(list);
    if (list.count == 0) return NoMove;
    if (clockOn && list.count == 1) return list.moves[0].move;

    order_root_moves(list);
    reset_search_memory();
    int previous = static_eval();
    board.st->static_eval = std::int16_t(previous);
    if (settings.depth_limit == 0) return list.moves[0].move;

    bool easyMove = false, changedEver = false;
    for (int depth = 1; depth <= settings.depth_limit; ++depth) {
        print_iteration_start(depth);
        int bestOfIteration = -Infinity, max = -Infinity;
        bool failLow = false, changedNow = false;
        for (int i = 0; i < list.count; ++i) {
            const MoveCode m = list.moves[i].move;
            make_move(m);
            const bool givesCheck = board.st->in_check;
            const int childDepth = givesCheck ? depth : depth - 1;
            if (settings.uci_mode && elapsed_ms() > 1000) print_current_move(m, i + 1);
            int score;
            if (i > 0 && childDepth > 0) {
                score = givesCheck ? -search_check(-max, childDepth) : -search_nonpv(-max, childDepth);
                if (score > max) {
                    score = -search_pv(-Infinity, -max, childDepth);
                    changedNow = changedEver = true;
                    easyMove = false;
                }
            } else {
                score = -search_pv(-Infinity, Infinity, childDepth);
            }
            if (depth == 1) list.moves[i].score = score + FirstIterationOffset;
            unmake_move(m);
            if (search_stopped) return list.moves[0].move;
            if (score > bestOfIteration) {
                if (depth > 1 && score < previous - FailLowMargin) failLow = true;
                bestOfIteration = score;
                if (score > max) {
                    max = score;
                    move_to_front(list, i);
                }
                print_thinking(depth, score, list.moves[0].move);
                // Only a mate in one cannot be bettered; after a longer one the
                // remaining moves are still searched for a shorter mate.
                if (score >= Infinity - 1) break;
            }
        }
        print_thinking(depth, bestOfIteration, list.moves[0].move);
        previous = bestOfIteration;

        if (depth == 1) {
            easyMove = true;
            for (int i = 1; i < list.count; ++i)
                if (list.moves[i].score > list.moves[0].score - EasyMoveMargin) easyMove = false;
        }
        // A mate ends the search once the iterations come within a ply of its
        // length: one can find a long mate through its check extensions
        // before it is deep enough for a shorter one, which needs as many
        // plies as it has (and one spare for the table's shallower entries).
        if (std::abs(previous) > MateBound && depth >= Infinity - std::abs(previous) - 1) break;
        if (depth >= 5 && search_clock.target_ms) {
            const std::uint32_t e = elapsed_ms(), target = search_clock.target_ms;
            if (e >= target / 12 && easyMove) break;
            if (!failLow && (e >= target || (e >= target / 2 && !changedNow) ||
                             (e >= target / 4 && !changedEver)))
                break;
        }
    }
    return list.moves[0].move;
}

}  // namespace tovek
