#!/usr/bin/env bash
# Installs what is missing, builds, and starts Zelkora.
set -euo pipefail
cd "$(dirname "$0")"
source tools/install-deps.sh
zelkora_install_deps

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"

if [ ! -x build/ui/Zelkora ]; then
  echo "The engines are built; the window program is not part of this build yet."
  exit 0
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): start Zelkora from a desktop session."
  exit 1
fi
exec build/ui/Zelkora "$@"
