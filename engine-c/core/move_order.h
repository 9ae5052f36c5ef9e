// Ordering scores and selection: the list is consumed largest score first,
// the earlier of two equal scores first (the entries in between shift down,
// so generation order breaks ties).
#pragma once

#include "board.h"
#include "types.h"

namespace tovek {

// Captures in the picker and quiescence: most valuable victim, then least
// valuable attacker.
inline std::int32_t capture_score(MoveCode m) {
    return 16 * captured_of(m) - board.mailbox[from_sq(m)] + 12;
}

// Scores compared as unsigned numbers: hash move, captures, killers, then
// history (root and check nodes).
inline std::int32_t full_order_score(MoveCode m, MoveCode hashMove, const StateRecord& st,
                                     std::int32_t history) {
    if (m == hashMove) return -1;
    if (is_capture(m)) return 16 * captured_of(m) - board.mailbox[from_sq(m)] - 67284;
    if (m == st.killer1) return -167296;
    if (m == st.killer2) return -167297;
    return history;
}

// Moves the best entry of [first, list.count) to `first`.
template <typename Compare>
inline MoveEntry& select_best(MoveList& list, int first, Compare better) {
    int best = first;
    for (int i = first + 1; i < list.count; ++i)
        if (better(list.moves[i].score, list.moves[best].score)) best = i;
    const MoveEntry chosen = list.moves[best];
    for (int i = best; i > first; --i) list.moves[i] = list.moves[i - 1];
    list.moves[first] = chosen;
    return list.moves[first];
}

inline MoveEntry& select_signed(MoveList& list, int first) {
    return select_best(list, first, [](std::int32_t a, std::int32_t b) { return a > b; });
}
inline MoveEntry& select_unsigned(MoveList& list, int first) {
    return select_best(list, first,
                       [](std::int32_t a, std::int32_t b) { return std::uint32_t(a) > std::uint32_t(b); });
}

}  // namespace tovek
