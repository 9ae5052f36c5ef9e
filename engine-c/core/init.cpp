/*
 * A single entry point that runs the core's table builders in sequence.
 */
#include "init.h"

#include "eval_tables.h"
#include "keys.h"
#include "tables.h"

namespace tovek {

void init_core() {
    init_tables();
    init_keys();
    build_eval_tables();
}

}  // namespace tovek
