// Start-up of the engine. The order matters: later steps read what earlier
// ones set. Steps of parts that are not built yet are marked where they go.
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "board/attacks.h"
#include "board/bitboard.h"
#include "board/thread_records.h"
#include "front/cpu_features.h"
#include "front/edition.h"
#include "front/input_queue.h"
#include "front/uci.h"

using namespace varnok;

int main(int, char**) {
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

    // 8. Option and search-parameter defaults are stored here with the options.

    // 9. Square masks and the attack tables.
    initSquareMasks();
    initAttacks();

    // 10. The opening book opens here.
    // 11. and 12. The evaluation's masks and tables are built here.
    // 13. The transposition table is allocated here.

    // 14. The bench mode joins with the search; every run is the UCI mode for now.
    startInputThread();
    runCommandLoop();
}
