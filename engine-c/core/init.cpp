#include "init.h"

#include "keys.h"
#include "psq.h"
#include "tables.h"

namespace tovek {

void init_core() {
    init_tables();
    init_keys();
    init_psq();
}

}  // namespace tovek
