#include "checker/Deep_Stack.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>

std::size_t CurrentStackLimit() {
  struct rlimit rl;
  if (getrlimit(RLIMIT_STACK, &rl) != 0) return 0;
  if (rl.rlim_cur == RLIM_INFINITY) return SIZE_MAX;
  return static_cast<std::size_t>(rl.rlim_cur);
}

void EnsureDeepStack(int argc, char** argv) {
  (void)argc;
  struct rlimit rl;
  if (getrlimit(RLIMIT_STACK, &rl) != 0) return;
  if (rl.rlim_cur == RLIM_INFINITY || rl.rlim_cur >= kDeepStackBytes) return;
  rlim_t target = kDeepStackBytes;
  if (rl.rlim_max != RLIM_INFINITY && rl.rlim_max < target) target = rl.rlim_max;
  if (target <= rl.rlim_cur) return;
  rl.rlim_cur = target;
  if (setrlimit(RLIMIT_STACK, &rl) != 0) return;
  // The new limit shapes the main thread's stack only from the next exec on. After it the limit
  // is already high enough, so the program does not come back here a second time.
  execv("/proc/self/exe", argv);
}
