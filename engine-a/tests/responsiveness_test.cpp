// Answers that must come at once, met through the programs: after a clear or
// a new size of a large table, from a short search of the early edition that
// empties its table first ("Deterministic"), and during a search of many
// threads on a busy processor. These are timing bounds: they run in the
// release build only (label "slow"), where a sanitizer's slowness cannot blur
// them, and alone (RUN_SERIAL), so that no other test loads the machine.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>

#include <gtest/gtest.h>

#include "engine_process.h"

namespace {

using protocol::EngineProcess;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Millis = std::chrono::milliseconds;

constexpr auto LongWait = 60s;

Millis since(Clock::time_point start) { return std::chrono::duration_cast<Millis>(Clock::now() - start); }

Millis answerTime(EngineProcess& engine, const std::string& command, std::string_view answer) {
    const auto start = Clock::now();
    engine.send(command);
    EXPECT_TRUE(engine.waitForPrefix(answer, LongWait)) << command;
    return since(start);
}

void ready(EngineProcess& engine) {
    engine.send("isready");
    ASSERT_TRUE(engine.waitForLine("readyok", LongWait));
}

Millis median(std::vector<Millis> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Writing zeros into a table of 4 GB takes seconds while its pages are new
// and half a second once they are in memory, and the evaluation caches of
// 256 MB took a second; fresh pages from the system take microseconds, and
// the answers here come within a few milliseconds. The bound is what a GUI
// may expect after any clear.
constexpr Millis ClearBound = 100ms;

TEST(LargeTable, EveryClearAndNewSizeIsAnsweredAtOnce) {
    EngineProcess engine(VARNOK3_PATH);
    engine.send("setoption name Hash value 4096");
    ready(engine);
    // Each follows a search that wrote entries all over the table; any
    // option but "Hash" and "Clear Hash" clears it too, as the evaluation's
    // tables are rebuilt.
    for (const char* command : {"setoption name Clear Hash", "setoption name Hash value 4096",
                                "setoption name Use Lmr value true", "setoption name table memory value 256",
                                "setoption name table memory value 64", "setoption name Hash value 4095"}) {
        engine.send("position startpos moves d2d4");
        engine.send("go depth 5");
        ASSERT_TRUE(engine.waitForPrefix("bestmove", LongWait));
        engine.send(command);
        EXPECT_LT(answerTime(engine, "isready", "readyok"), ClearBound) << command;
    }
    engine.send("quit");
    EXPECT_EQ(engine.waitExit(LongWait), 0);
}

// With "Deterministic" the early edition empties its table before every
// search, after the search's clock has started: writing zeros into 4 GB took
// 8.46 s of a 0.3 s move. Now the search has its 0.3 s; the bound allows a
// loaded machine 0.4 s more.
TEST(LargeTable, TheEarlyEditionsClearBeforeEachSearchLeavesTheSearchItsTime) {
    EngineProcess engine(VARNOK1_PATH);
    engine.send("setoption name Hash value 4096");
    engine.send("setoption name Deterministic value true");
    ready(engine);
    for (const char* moves : {"e2e4", "e2e4 e7e5", "e2e4 e7e5 g1f3"}) {
        engine.send(std::string("position startpos moves ") + moves);
        const Millis took = answerTime(engine, "go movetime 300", "bestmove");
        EXPECT_GE(took, 250ms) << moves;
        EXPECT_LT(took, 700ms) << moves;
    }
    engine.send("quit");
    EXPECT_EQ(engine.waitExit(LongWait), 0);
}

// The processors this test may use.
std::vector<int> allowedCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cpus;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
    return cpus;
}

void pin(pid_t thread, int cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    EXPECT_EQ(sched_setaffinity(thread, sizeof set, &set), 0) << thread;
}

// Every thread the process has now; threads it starts later inherit the
// processor from the thread that starts them.
void pinProcess(pid_t process, int cpu) {
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(process) + "/task"))
        pin(pid_t(std::stoi(task.path().filename().string())), cpu);
}

// Busy loops at normal priority on one processor, for the life of the object.
class BusyLoops {
public:
    BusyLoops(int count, int cpu) {
        for (int i = 0; i < count; ++i)
            loops_.emplace_back([this, cpu] {
                pin(0, cpu);
                while (!done_.load(std::memory_order_relaxed)) {
                }
            });
    }
    ~BusyLoops() {
        done_ = true;
        for (std::thread& t : loops_) t.join();
    }

private:
    std::atomic<bool> done_{false};
    std::vector<std::thread> loops_;
};

// The engine, with all its search threads, shares one processor with two
// busy loops, while this test reads its answers on another: how soon an
// answer is written, whatever the reader's own wait for a processor. Here
// the answers came within 17 ms (200 tries with 64 threads); main before
// this test answered "isready" after 150 ms to 1.6 s, "stop" after about
// 200 ms and "ponderhit" after 0.8 to 2.5 s. The median of each kind must
// stay within 50 ms; a single answer, which a loaded machine may delay, may
// take up to 250 ms.
constexpr Millis MedianBound = 50ms, SingleBound = 250ms;

TEST(BusyProcessor, StopIsreadyAndPonderhitAreAnsweredAtOnceWithManyThreads) {
    const std::vector<int> cpus = allowedCpus();
    if (cpus.size() < 2) GTEST_SKIP() << "needs two processors";
    cpu_set_t own;
    ASSERT_EQ(sched_getaffinity(0, sizeof own, &own), 0);
    for (const int threads : {64, 8}) {
        EngineProcess engine(VARNOK3_PATH);
        ready(engine);
        pinProcess(engine.pid(), cpus[0]);
        pin(0, cpus[1]);
        const BusyLoops busy(2, cpus[0]);
        engine.send("setoption name Threads value " + std::to_string(threads));
        ready(engine);

        std::vector<Millis> isready, stop, ponderhit;
        for (int round = 0; round < 3; ++round) {
            engine.send("position startpos moves e2e4");
            engine.send("go infinite");
            ASSERT_TRUE(engine.waitForPrefix("info depth 3 ", LongWait));
            for (int i = 0; i < 4; ++i) {
                std::this_thread::sleep_for(Millis(60 + 40 * i));
                isready.push_back(answerTime(engine, "isready", "readyok"));
            }
            stop.push_back(answerTime(engine, "stop", "bestmove"));
            // A budget of a few hundredths of a second, long past at "ponderhit".
            engine.send("go ponder wtime 1000 btime 1000");
            std::this_thread::sleep_for(800ms);
            ponderhit.push_back(answerTime(engine, "ponderhit", "bestmove"));
        }
        const struct {
            const char* command;
            const std::vector<Millis>& times;
        } answers[] = {{"isready", isready}, {"stop", stop}, {"ponderhit", ponderhit}};
        for (const auto& a : answers) {
            EXPECT_LE(median(a.times), MedianBound) << a.command << " with " << threads << " threads";
            EXPECT_LE(*std::max_element(a.times.begin(), a.times.end()), SingleBound)
                << a.command << " with " << threads << " threads";
        }
        engine.send("quit");
        EXPECT_EQ(engine.waitExit(LongWait), 0);
    }
    sched_setaffinity(0, sizeof own, &own);
}

}  // namespace
