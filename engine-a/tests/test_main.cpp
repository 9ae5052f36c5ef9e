// Unit tests run with the tables built as start-up builds them.
#include <gtest/gtest.h>

#include "board/attacks.h"
#include "board/bitboard.h"
#include "board/thread_records.h"
#include "eval/eval_caches.h"
#include "eval/eval_tables.h"
#include "eval/material.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    varnok::resetThreadRecords();
    varnok::allocateThreadCaches(1, varnok::DefaultTableMemory);
    varnok::initSquareMasks();
    varnok::initAttacks();
    varnok::buildMaterialSpecialTable();
    varnok::deriveEvalTables();
    return RUN_ALL_TESTS();
}
