#!/usr/bin/env bash
# Builds Glidara and starts it on the demo program folder (filled from data/ on its first
# start). Needs a display. Pass --home DIR to use another program folder.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLIDARA_BUILD_TESTS=OFF -DGLIDARA_BUILD_BENCH=OFF \
  > build-configure.log 2>&1 || { cat build-configure.log; exit 1; }
rm -f build-configure.log
cmake --build build/release -j "$(nproc)"

home=build/demo-home
if [ "${1:-}" = "--home" ] && [ -n "${2:-}" ]; then
  home=$2
fi
exec build/release/src/ui/glidara --home "$home"
