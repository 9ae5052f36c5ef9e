// Evaluations per second over a fixed set of positions from seeded random
// games, with the caches cold (every entry misses), with only the final-score
// cache emptied (pawn and material entries warm, as in a search), and warm
// (every evaluation a cache hit); for both ways of counting bits.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "engine_setup.h"
#include "eval/evaluate.h"

namespace varnok {
namespace {

constexpr int Games = 40;
constexpr int PliesPerGame = 80;

// Positions along random games that favour captures, so that openings,
// middle games and endings all appear.
std::vector<Position> samplePositions() {
    std::mt19937_64 rng(12345);
    std::vector<Position> sample;
    sample.reserve(Games * PliesPerGame);
    for (int game = 0; game < Games; ++game) {
        Position pos;
        readFen(pos, "");
        for (int ply = 0; ply < PliesPerGame; ++ply) {
            sample.push_back(pos);
            sample.back().previous = nullptr;
            MoveEntry list[MaxMoves];
            const int n = generateAll(pos, list);
            std::vector<Move> legal, captures;
            for (int i = 0; i < n; ++i) {
                const Move m = entryMove(list[i]);
                Position child;
                makeMove(pos, child, m);
                if (isKingAttackedFast(child, pos.sideToMove())) continue;
                legal.push_back(m);
                if (pos.board[toSquare(m)]) captures.push_back(m);
            }
            if (legal.empty()) break;
            const std::vector<Move>& from = !captures.empty() && rng() % 2 ? captures : legal;
            Position child;
            makeMove(pos, child, from[rng() % from.size()]);
            pos = child;
        }
    }
    return sample;
}

const std::vector<Position>& positions() {
    static const std::vector<Position> sample = samplePositions();
    return sample;
}

template <class Entry>
void empty(CacheTable<Entry>& table) {
    std::memset(static_cast<void*>(table.entries), 0, table.size() * sizeof(Entry));
}

enum class Caches { Cold, ScoresCold, Warm };

template <class Bits>
void evaluations(benchmark::State& state, Caches caches) {
    const std::vector<Position>& sample = positions();
    const ThreadCaches own = threadCachesOf(0);
    for (const Position& pos : sample) benchmark::DoNotOptimize(evaluateWith<Bits>(pos));
    for (auto _ : state) {
        if (caches != Caches::Warm) {
            state.PauseTiming();
            empty(*own.eval);
            if (caches == Caches::Cold) {
                empty(*own.material);
                empty(*own.pawn);
            }
            state.ResumeTiming();
        }
        for (const Position& pos : sample) benchmark::DoNotOptimize(evaluateWith<Bits>(pos));
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(sample.size()));
}

template <class Bits>
void registerAll(const char* build) {
    const std::pair<const char*, Caches> kinds[] = {
        {"cold", Caches::Cold}, {"scores_cold", Caches::ScoresCold}, {"warm", Caches::Warm}};
    for (auto [name, caches] : kinds)
        benchmark::RegisterBenchmark((std::string("evaluations/") + build + "/" + name).c_str(), evaluations<Bits>, caches);
}

}  // namespace
}  // namespace varnok

int main(int argc, char** argv) {
    varnok::test::buildEngineTables();
    varnok::registerAll<varnok::SoftwareBits>("software");
    if (__builtin_cpu_supports("popcnt")) varnok::registerAll<varnok::HardwareBits>("hardware");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
