// Low_Stack_Run.h: runs tests of this test program again in a child process whose stack limit
// is low, as in a program started under a low hard limit (`ulimit -Hs`). The stack limit is read
// once per process, so a low limit is tested in a process that starts under it.
#ifndef ZELKORA_TESTS_SUPPORT_LOW_STACK_RUN_H
#define ZELKORA_TESTS_SUPPORT_LOW_STACK_RUN_H

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <string>

namespace test_support {

// The limit the children run under: the common default of a desktop session.
constexpr std::size_t kLowStack = std::size_t(8) << 20;

// Runs this test program again with a soft and hard stack limit of kLowStack, running only the
// tests that match filter; returns what it wrote on standard output and standard error, and its
// exit code in *pExit.
inline std::string RunUnderLowStack(const char* filter, int* pExit) {
  int fds[2];
  if (pipe(fds) != 0) return "";
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    close(fds[0]);
    close(fds[1]);
    struct rlimit rl = {kLowStack, kLowStack};
    setrlimit(RLIMIT_STACK, &rl);
    std::string arg = std::string("--gtest_filter=") + filter;
    char* argv[] = {const_cast<char*>("tests"), const_cast<char*>(arg.c_str()), nullptr};
    execv("/proc/self/exe", argv);
    _exit(127);
  }
  close(fds[1]);
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, std::size_t(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  *pExit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return out;
}

}  // namespace test_support

#endif
