// Unit tests run with the tables built as start-up builds them.
#include <gtest/gtest.h>

#include "board/attacks.h"
#include "board/bitboard.h"
#include "board/thread_records.h"
#include "search/search_tables.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    varnok::resetThreadRecords();
    varnok::initSquareMasks();
    varnok::initAttacks();
    varnok::initSearchTables();
    return RUN_ALL_TESTS();
}
