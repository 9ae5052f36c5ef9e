#include "board/perft.h"

#include "board/legality.h"
#include "board/makemove.h"
#include "board/movegen.h"

namespace varnok {

namespace {

// Counting nodes between two questions to the interrupt: a few hundred
// times a second at full speed.
constexpr std::uint32_t InterruptInterval = 4096;

struct InterruptWatch {
    PerftInterrupt interrupted;
    std::uint32_t untilAsked = InterruptInterval;
    bool stop = false;

    bool stopNow() {
        if (interrupted && --untilAsked == 0) {
            untilAsked = InterruptInterval;
            stop = interrupted();
        }
        return stop;
    }
};

// stack[0] is the position searched; children go into the following slots.
// Legality is settled on the parent, so an illegal move is never made and
// the last ply makes no move at all.
std::uint64_t countLeaves(Position* stack, int depth, InterruptWatch& watch) {
    if (watch.stopNow()) return 0;
    const Position& pos = stack[0];
    Position& child = stack[1];
    const Color us = pos.sideToMove();
    MoveEntry list[MaxMoves];
    const int count = generateAll(pos, list);
    const KingShield shield = kingShield(pos);
    std::uint64_t leaves = 0;
    for (int i = 0; i < count; ++i) {
        const Move m = entryMove(list[i]);
        if (kindOf(m) == Castling) {
            makeMove(pos, child, m);
            if (isKingAttackedFast(child, us)) continue;
        } else {
            if (leavesKingAttacked(pos, shield, m)) continue;
            if (depth > 1) makeMove(pos, child, m);
        }
        leaves += depth == 1 ? 1 : countLeaves(stack + 1, depth - 1, watch);
    }
    return leaves;
}

}  // namespace

std::vector<PerftCount> perftDivide(const Position& root, int depth, PerftInterrupt interrupted) {
    InterruptWatch watch{interrupted};
    Position stack[MaxPerftDepth + 1];
    const Color us = root.sideToMove();
    MoveEntry list[MaxMoves];
    const int count = generateAll(root, list);
    std::vector<PerftCount> result;
    for (int i = 0; i < count; ++i) {
        const Move m = entryMove(list[i]);
        makeMove(root, stack[0], m);
        if (isKingAttackedFast(stack[0], us)) continue;
        const std::uint64_t leaves = depth == 1 ? 1 : countLeaves(stack, depth - 1, watch);
        if (watch.stop) break;
        result.push_back({m, leaves});
    }
    return result;
}

std::uint64_t perft(const Position& root, int depth) {
    std::uint64_t total = 0;
    for (const PerftCount& c : perftDivide(root, depth)) total += c.leaves;
    return total;
}

}  // namespace varnok
