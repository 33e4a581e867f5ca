// The main of every test binary: gtest's, with the assert handler that fails the current test.
#include "AssertHook.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    testing_support::InstallTestAssertHandler();
    return RUN_ALL_TESTS();
}
