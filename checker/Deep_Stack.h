// Deep_Stack.h: room on the stack for the engines' recursive walks.
//
// The checker and the automata walk syntax trees and automata recursively, and the parser accepts
// trees 149999 levels deep (a symbol followed by 149998 stars). The project's one answer to that
// depth: every program entry (Zelkora, the test runners, the benchmarks) calls EnsureDeepStack()
// first thing in main(). It raises the process's stack limit to kDeepStackBytes and starts the
// same program again, so that the main thread, on which all engine work runs, may grow its stack
// that far. The memory is only reserved; pages are used as the walks reach them.
#ifndef ZELKORA_CHECKER_DEEP_STACK_H
#define ZELKORA_CHECKER_DEEP_STACK_H

#include <cstddef>

// 2 GiB: the deepest walk over the deepest accepted tree, with sanitizer-sized frames, fits.
constexpr std::size_t kDeepStackBytes = std::size_t(2) << 30;

// Makes sure the main thread may grow its stack to kDeepStackBytes. When the limit is lower and
// may be raised, raises it and re-executes the program with the same arguments (it does not
// return then). When the limit cannot be raised (a hard limit below kDeepStackBytes), or the
// re-execution fails, it says so on standard error and returns: the program runs with the stack
// it has, and the parser refuses expressions deeper than DeepestWalkLevels().
void EnsureDeepStack(int argc, char** argv);

// The stack limit in force for the main thread, in bytes (SIZE_MAX when unlimited, 0 when it
// cannot be read).
std::size_t CurrentStackLimit();

// How deep the engines' recursive walks may go on the stack in force: the number of levels (of
// a syntax tree, or of states along an automaton's path) that fit with room to spare. INT_MAX
// when the stack holds the deepest tree the parser accepts (or its limit cannot be read). The
// limit is read on the first call and kept: call it only after EnsureDeepStack, which sets the
// limit for the rest of the process.
int DeepestWalkLevels();

#endif
