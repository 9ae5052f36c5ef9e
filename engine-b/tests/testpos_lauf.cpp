// The training-position job with a small node budget, so that a test can
// run it, stop it and run it again in seconds.
// Usage: halveric_testpos_lauf CONTROL-FILE BUDGET
#include <cstdlib>

#include "auftraege/testpos.h"
#include "board/stellung.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    halveric::initialisiereBrett();
    return halveric::testpos(argv[1], std::atoll(argv[2]));
}
