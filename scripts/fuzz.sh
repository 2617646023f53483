#!/usr/bin/env bash
# Long fuzzing runs.
#
#   scripts/fuzz.sh [SECONDS] [TARGET ...]      each target for SECONDS (default 600)
#   scripts/fuzz.sh --runs N [TARGET ...]       each target for N executions
#
# Every target (or the ones named) runs on a copy of its seed corpus, as many at once as there
# are processors, and the script prints per target the executions, the seconds, the executions
# per second and the findings (an input that crashed, leaked, timed out or ran out of memory ends
# the target's run and is kept in build/fuzz/findings-<target>). Builds the targets first with
# clang under AddressSanitizer and UndefinedBehaviorSanitizer. Exit status 1 when anything was
# found. A finding is fixed, then added to fuzz/corpus/<target> so that it is run from then on.
set -euo pipefail
cd "$(dirname "$0")/.."

limit=(-max_total_time=600)
case "${1:-}" in
--runs)
  [[ "${2:-}" =~ ^[0-9]+$ ]] || { echo "usage: scripts/fuzz.sh --runs N [TARGET ...]" >&2; exit 2; }
  limit=(-runs="$2")
  shift 2
  ;;
[0-9]*)
  limit=(-max_total_time="$1")
  shift
  ;;
esac
all=(provider_text day_store unzip rich_text map_definition scale_file availability settings turnpoints import_header picture task_text json_text)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")
for target in "${targets[@]}"; do
  [ -d "fuzz/corpus/$target" ] || { echo "no fuzz target named $target (targets: ${all[*]})" >&2; exit 2; }
done
scripts/install-deps.sh
jobs=$(nproc)
fuzz=build/fuzz
mkdir -p build

cmake -S . -B "$fuzz" -G Ninja -DGLIDARA_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DGLIDARA_FUZZ=ON -DGLIDARA_BUILD_TESTS=OFF \
  -DGLIDARA_BUILD_BENCH=OFF > "$fuzz.configure.log" 2>&1 || { cat "$fuzz.configure.log"; exit 1; }
cmake --build "$fuzz" -j "$jobs" --target "${targets[@]/#/fuzz_}"

# The extraction target unpacks every input into a scratch folder: in memory it runs several
# times faster than on disk.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

# Runs one target and leaves its figures in $fuzz/fuzz_<target>.long.result.
run_target() {
  local target=$1 corpus="$fuzz/corpus-$target" findings="$fuzz/findings-$target"
  local log="$fuzz/fuzz_$target.long.log" start end runs count
  # libFuzzer adds what it finds to its first corpus folder, so it works on a copy of the seeds.
  rm -rf "$corpus" "$findings"
  cp -r "fuzz/corpus/$target" "$corpus"
  mkdir -p "$findings"
  start=$(date +%s)
  # A finding ends the target's run; its input is kept in the findings folder.
  "$fuzz/fuzz/fuzz_$target" "${limit[@]}" -print_final_stats=1 -artifact_prefix="$findings/" \
    "$corpus" > "$log" 2>&1 || true
  end=$(date +%s)
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | awk '{s += $2} END {print s + 0}')
  count=$(find "$findings" -type f | wc -l)
  echo "$runs $((end - start)) $count" > "$fuzz/fuzz_$target.long.result"
}

running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
  run_target "$target" &
  running=$((running + 1))
done
wait

found=0
printf '%-16s %14s %8s %8s %9s\n' target executions seconds exec/s findings
for target in "${targets[@]}"; do
  read -r runs seconds count < "$fuzz/fuzz_$target.long.result"
  found=$((found + count))
  printf '%-16s %14s %8s %8s %9s\n' "$target" "$runs" "$seconds" "$((runs / (seconds > 0 ? seconds : 1)))" "$count"
done
[ "$found" -eq 0 ]
