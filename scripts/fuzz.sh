#!/usr/bin/env bash
# Runs every libFuzzer target for SECONDS each (default 600) on a copy of its seed corpus and
# prints, per target, the executions and the findings (an input that crashed, leaked, timed out
# or ran out of memory ends the target's run and is kept in build/fuzz/findings-<target>). Builds the targets first with clang
# under AddressSanitizer and UndefinedBehaviorSanitizer. Exit status 1 when anything was found.
# A finding is fixed, then added to fuzz/corpus/<target> so that it is run from then on.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-600}
jobs=$(nproc)
fuzz=build/fuzz
targets=(provider_text day_store unzip rich_text map_definition scale_file availability settings turnpoints import_header)

cmake -S . -B "$fuzz" -G Ninja -DGLIDARA_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DGLIDARA_FUZZ=ON -DGLIDARA_BUILD_TESTS=OFF \
  -DGLIDARA_BUILD_BENCH=OFF > "$fuzz.configure.log" 2>&1 || { cat "$fuzz.configure.log"; exit 1; }
cmake --build "$fuzz" -j "$jobs" --target "${targets[@]/#/fuzz_}"

found=0
printf '%-16s %14s %10s %9s\n' target executions exec/s findings
for target in "${targets[@]}"; do
  corpus="$fuzz/corpus-$target"
  findings="$fuzz/findings-$target"
  # libFuzzer adds what it finds to its first corpus folder, so it works on a copy of the seeds.
  rm -rf "$corpus" "$findings"
  cp -r "fuzz/corpus/$target" "$corpus"
  mkdir -p "$findings"
  log="$fuzz/fuzz_$target.long.log"
  # A finding ends the target's run; its input is kept in the findings folder.
  "$fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$findings/" "$corpus" > "$log" 2>&1 || true
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | awk '{s += $2} END {print s + 0}')
  count=$(find "$findings" -type f | wc -l)
  found=$((found + count))
  printf '%-16s %14s %10s %9s\n' "$target" "$runs" "$((runs / (seconds > 0 ? seconds : 1)))" "$count"
done
[ "$found" -eq 0 ]
