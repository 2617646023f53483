#!/usr/bin/env bash
# Builds and runs every test: first the normal build, then again under AddressSanitizer and
# UndefinedBehaviorSanitizer. Needs no display (the window tests use Qt's offscreen platform).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

echo "== format =="
scripts/check-format.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DGLIDARA_WERROR=ON "$@" > "$dir.configure.log" 2>&1 ||
    { cat "$dir.configure.log"; return 1; }
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

mkdir -p build
echo "== normal build =="
run_suite build/test -DCMAKE_BUILD_TYPE=Debug

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build =="
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
run_suite build/asan -DCMAKE_BUILD_TYPE=Debug -DGLIDARA_SANITIZE=ON

echo "== libFuzzer targets (clang), a bounded number of runs each =="
unset ASAN_OPTIONS
fuzz=build/fuzz
cmake -S . -B "$fuzz" -G Ninja -DGLIDARA_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DGLIDARA_FUZZ=ON -DGLIDARA_BUILD_TESTS=OFF \
  -DGLIDARA_BUILD_BENCH=OFF > "$fuzz.configure.log" 2>&1 || { cat "$fuzz.configure.log"; exit 1; }
targets=(provider_text day_store unzip rich_text map_definition scale_file availability settings turnpoints import_header picture task_text json_text cup_file task_file)
cmake --build "$fuzz" -j "$jobs" --target "${targets[@]/#/fuzz_}"
for target in "${targets[@]}"; do
  # libFuzzer adds what it finds to its first corpus folder, so it works on a copy of the seeds.
  rm -rf "$fuzz/corpus-$target"
  cp -r "fuzz/corpus/$target" "$fuzz/corpus-$target"
  runs=20000
  [ "$target" = unzip ] && runs=4000
  log="$fuzz/fuzz_$target.log"
  time=15
  case $target in map_definition | scale_file | availability | settings | turnpoints) time=12 ;; esac
  "$fuzz/fuzz/fuzz_$target" -runs=$runs -max_total_time=$time "$fuzz/corpus-$target" > "$log" 2>&1 ||
    { tail -n 40 "$log"; exit 1; }
  echo "fuzz_$target: $(tail -n 1 "$log")"
done
