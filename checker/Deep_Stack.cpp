#include "checker/Deep_Stack.h"

#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>

namespace {

#if defined(__SANITIZE_ADDRESS__)
#define ZELKORA_DEEP_STACK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELKORA_DEEP_STACK_ASAN 1
#endif
#endif

// Stack one level of the heaviest walk may take, with room to spare: an optimised build's walks
// (the report, the syntax tree, the language tester) take under 1 KiB per level; the sanitizers'
// frames are about ten times larger.
#if defined(ZELKORA_DEEP_STACK_ASAN)
constexpr std::size_t kBytesPerLevel = std::size_t(16) << 10;
#else
constexpr std::size_t kBytesPerLevel = std::size_t(2) << 10;
#endif
// Stack kept for what runs beneath the walks (start-up, the window system, the handler).
constexpr std::size_t kReservedBytes = std::size_t(512) << 10;

void WarnShallowStack() {
  std::fprintf(stderr,
               "warning: the stack limit is %zu KiB and cannot be raised to %zu MiB; expressions "
               "nested deeper than %d levels will be refused\n",
               CurrentStackLimit() >> 10, kDeepStackBytes >> 20, DeepestWalkLevels());
  std::fflush(stderr);
}

}  // namespace

std::size_t CurrentStackLimit() {
  struct rlimit rl;
  if (getrlimit(RLIMIT_STACK, &rl) != 0) return 0;
  if (rl.rlim_cur == RLIM_INFINITY) return SIZE_MAX;
  return static_cast<std::size_t>(rl.rlim_cur);
}

// The levels the limit in force allows, computed from the limit as read now.
static int WalkLevelsOfLimit() {
  std::size_t limit = CurrentStackLimit();
  if (limit == 0 || limit >= kDeepStackBytes) return INT_MAX;
  if (limit <= kReservedBytes) return 0;
  return static_cast<int>((limit - kReservedBytes) / kBytesPerLevel);
}

// The stack limit is set once, at start: EnsureDeepStack raises it (and starts the program again
// under it) before any expression is parsed, and nothing lowers it afterwards. So the limit is
// read from the kernel once per process, on the first call, instead of at every parse.
int DeepestWalkLevels() {
  static const int nLevels = WalkLevelsOfLimit();
  return nLevels;
}

void EnsureDeepStack(int argc, char** argv) {
  (void)argc;
  struct rlimit rl;
  if (getrlimit(RLIMIT_STACK, &rl) != 0) return;
  if (rl.rlim_cur == RLIM_INFINITY || rl.rlim_cur >= kDeepStackBytes) return;
  rlim_t target = kDeepStackBytes;
  if (rl.rlim_max != RLIM_INFINITY && rl.rlim_max < target) target = rl.rlim_max;
  if (target > rl.rlim_cur) {
    const struct rlimit old = rl;
    rl.rlim_cur = target;
    if (setrlimit(RLIMIT_STACK, &rl) == 0) {
      // The new limit shapes the main thread's stack only from the next exec on. After it the
      // limit is as high as it can be, so the program does not come back here a second time
      // (short of 2 GiB, it only warns).
      execv("/proc/self/exe", argv);
      // Still the old stack: the limit goes back to what this process was started with.
      setrlimit(RLIMIT_STACK, &old);
    }
  }
  WarnShallowStack();
}
