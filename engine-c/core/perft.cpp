#include "perft.h"

#include "board.h"
#include "movegen.h"

namespace tovek {

namespace {

template <Color Us>
std::uint64_t count_leaves(int depth) {
    MoveList list;
    generate_all(list);
    std::uint64_t total = 0;
    for (const MoveEntry& e : list) {
        if (!make<Us>(e.move)) continue;
        total += depth > 1 ? count_leaves<~Us>(depth - 1) : 1;
        unmake<Us>(e.move);
    }
    return total;
}

}  // namespace

std::uint64_t perft(int depth) {
    if (depth <= 0) return 1;
    return board.side == White ? count_leaves<White>(depth) : count_leaves<Black>(depth);
}

}  // namespace tovek
