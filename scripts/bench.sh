#!/usr/bin/env bash
# Builds the benchmarks optimised (build/bench) and runs each; every program ends by printing
# its ratio against the plain-library baseline measured in the same run, or its time against the
# goal.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
mkdir -p build
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLIDARA_BUILD_TESTS=OFF \
  > build/bench.configure.log 2>&1 || { cat build/bench.configure.log; exit 1; }
cmake --build build/bench -j 2 --target bench_store bench_parse bench_grid_table bench_replot bench_retrieval \
  bench_startup bench_publish bench_route glidara-cli
for program in build/bench/bench/bench_*; do
  echo "== $(basename "$program") =="
  "$program" --benchmark_min_time=0.5
done
echo "== the page's deep link on a phone link =="
node bench/DeepLinkBench.mjs build/bench/src/cli/glidara-cli
