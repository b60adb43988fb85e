#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then builds and runs the whole suite once
# more under AddressSanitizer and UndefinedBehaviorSanitizer with leak checking. Exits non-zero on
# any failure.
set -euo pipefail
cd "$(dirname "$0")"
source tools/install-deps.sh
zelkora_install_deps

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

echo "== build and test (build/)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build -j "$jobs" --output-on-failure --timeout 900

echo "== build and test under AddressSanitizer + UndefinedBehaviorSanitizer (build-asan/)"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZELKORA_SANITIZE=ON -DZELKORA_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-asan -j "$jobs" --output-on-failure --timeout 1800
