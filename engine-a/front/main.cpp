// Start-up of the engine. The order matters: later steps read what earlier
// ones set. Steps of parts that are not built yet are marked where they go.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "board/attacks.h"
#include "board/bitboard.h"
#include "board/thread_records.h"
#include "edition.h"
#include "eval/eval_tables.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "front/bench.h"
#include "front/book.h"
#include "front/cpu_features.h"
#include "front/engine_clock.h"
#include "front/input_queue.h"
#include "front/log.h"
#include "front/option_values.h"
#include "front/switches.h"
#include "front/uci.h"
#include "search/search_host.h"
#include "search/search_tables.h"
#include "search/threads.h"
#include "search/transposition.h"

using namespace varnok;

int main(int argc, char** argv) {
    // 1. Static initialisation has already set the clock's zero point and
    //    built the input queue with its locks.

    // 2. Every line must reach the GUI at once.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    if constexpr (EarlyFrontEnd) std::setvbuf(stdin, nullptr, _IONBF, 0);
    std::fflush(nullptr);

    // 3. Seeds the opening book's weighted choice.
    std::srand(unsigned(std::time(nullptr)));

    // 4. Log lines are stamped with the time since here.
    markProgramStart();

    // 5. Per-thread search state, and one search thread with its caches.
    resetThreadRecords();
    stopThreads();
    startThreads(optionValues.threads, optionValues.tableMemory);

    // 6. and 7. The banner; the evaluation counts bits the processor's way when it can.
    useHardwarePopcount = cpuHasPopcount();
    std::printf("Varnok %s 32-bit by %s\n", VersionText, CreditText);
    if (useHardwarePopcount) std::printf("using hardware POPCNT\n");

    // 8. The option defaults are the initial values of optionValues; the
    //    search's reduction and margin tables are built from them.
    initSearchTables();

    // 9. Square masks and the attack tables.
    initSquareMasks();
    initAttacks();

    // 10. The opening book, when "OwnBook" is on.
    openBook();

    // 11. The evaluation's masks are built at compile time.
    // 12. The special-material table, then the tables derived from the weights.
    buildMaterialSpecialTable();
    deriveEvalTables();

    // 13. The transposition table.
    if (optionValues.hash != 0) ttAllocate(optionValues.hash);

    // What the search asks of the front end: input, log, clock and book.
    connectSearchHost({.pollInput = handleWaitingInput,
                       .waitForInput = waitAndHandleCommand,
                       .inputWaiting = unreadInputWaiting,
                       .logWanted = logOpen,
                       .writeLog = logMessage,
                       .clock = engineClock,
                       .probeBook = probeBook});

    // 14. The bench, or the UCI mode for any other (or no) argument; the
    //     early edition reads switches instead.
    if constexpr (EarlyFrontEnd) {
        const Switches switches = readSwitches(argc, argv);
        if (!switches.logFile.empty()) openLog(switches.logFile);
        cpuSwitch = switches.cpu;
        if (switches.bench) return runPassBench();
    } else if (argc >= 2 && std::string_view(argv[1]) == "bench") {
        return runBench(argc, argv);
    }
    startInputThread();
    runCommandLoop();
}
