// Start-up of the engine. The order matters: later steps read what earlier
// ones set. Steps of parts that are not built yet are marked where they go.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "board/attacks.h"
#include "board/bitboard.h"
#include "board/thread_records.h"
#include "front/bench.h"
#include "front/cpu_features.h"
#include "front/edition.h"
#include "front/input_queue.h"
#include "front/option_values.h"
#include "front/uci.h"
#include "search/search_tables.h"
#include "search/transposition.h"

using namespace varnok;

int main(int argc, char** argv) {
    // 1. Static initialisation has already set the clock's zero point and
    //    built the input queue with its locks.

    // 2. Every line must reach the GUI at once.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::fflush(nullptr);

    // 3. Seeds the opening book's weighted choice.
    std::srand(unsigned(std::time(nullptr)));

    // 4. The program start time for log stamps is read here once the log exists.

    // 5. Per-thread search state; the thread manager starts its workers here
    //    once the parallel search exists.
    resetThreadRecords();

    // 6. and 7. The banner.
    const bool hardwarePopcount = cpuHasPopcount();
    std::printf("Varnok %s 32-bit by %s\n", VersionText, CreditText);
    if (hardwarePopcount) std::printf("using hardware POPCNT\n");

    // 8. The option defaults are the initial values of optionValues; the
    //    search's reduction and margin tables are built from them.
    initSearchTables();

    // 9. Square masks and the attack tables.
    initSquareMasks();
    initAttacks();

    // 10. The opening book opens here.
    // 11. and 12. The evaluation's masks and tables are built here.
    // 13. The transposition table.
    if (optionValues.hash != 0) ttAllocate(optionValues.hash);

    // 14. The bench, or the UCI mode for any other (or no) argument.
    if (argc >= 2 && std::string_view(argv[1]) == "bench") return runBench(argc, argv);
    startInputThread();
    runCommandLoop();
}
