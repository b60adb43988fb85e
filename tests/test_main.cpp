// Test runner shared by every suite: the engines' walks need the deep stack the program has.
#include <gtest/gtest.h>

#include "checker/Deep_Stack.h"

int main(int argc, char** argv) {
  EnsureDeepStack(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
