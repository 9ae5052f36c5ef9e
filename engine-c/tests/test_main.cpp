// Builds the core's tables once for every test of the executable.
#include <gtest/gtest.h>

#include "init.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    tovek::init_core();
    return RUN_ALL_TESTS();
}
