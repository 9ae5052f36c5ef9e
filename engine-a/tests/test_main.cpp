// Unit tests run with the tables built as start-up builds them.
#include <gtest/gtest.h>

#include "engine_setup.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    varnok::test::buildEngineTables();
    return RUN_ALL_TESTS();
}
