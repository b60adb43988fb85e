#include <gtest/gtest.h>

#include "checker/Deep_Stack.h"

// The runner re-executes itself with a raised stack limit; the deep-tree tests rely on it.
TEST(DeepStack, RunnerHasTheDeepStackLimit) {
  EXPECT_GE(CurrentStackLimit(), kDeepStackBytes);
}
