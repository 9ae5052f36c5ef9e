// The tables start-up builds, in its order, for programs that link the
// engine library without its start-up: the unit tests and the benchmarks.
#pragma once

#include "board/attacks.h"
#include "board/bitboard.h"
#include "board/thread_records.h"
#include "eval/eval_caches.h"
#include "eval/eval_tables.h"
#include "eval/material.h"
#include "search/search_tables.h"

namespace varnok::test {

inline void buildEngineTables() {
    resetThreadRecords();
    allocateThreadCaches(1, DefaultTableMemory);
    initSquareMasks();
    initAttacks();
    buildMaterialSpecialTable();
    deriveEvalTables();
    initSearchTables();
}

}  // namespace varnok::test
