#!/usr/bin/env bash
# Builds Glidara, starts our provider simulator on 127.0.0.1:8642 with the real clock (data/
# Provider.txt points there; one already answering there is used and left running) and starts
# Glidara on the demo program folder (filled from data/ on its first start); the simulator is
# stopped when Glidara ends. Needs a display. Pass --home DIR to use another program folder.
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
elif [ ! -e "$home" ]; then
  # A new demo folder gets nothing but the simulator's demo account (demo / demo), given as a
  # script would give it; everything else is Glidara's own first start, as an installed
  # program has it.
  printf 'demo\n' | build/release/src/cli/glidara-cli account --home "$home" --user demo \
    --password-file - > /dev/null
fi

sim_url=http://127.0.0.1:8642
sim_log=build/provider-sim.log

# True when something answers GET /_control on the simulator's port within 2 s (never through
# a proxy: only 127.0.0.1 is asked).
sim_answers() {
  python3 - "$sim_url/_control" 2>/dev/null <<'PY'
import sys, urllib.request
opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
try:
    with opener.open(sys.argv[1], timeout=2) as reply:
        sys.exit(0 if reply.status == 200 else 1)
except Exception:
    sys.exit(1)
PY
}

sim_pid=
stop_sim() {
  if [ -n "$sim_pid" ]; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
    sim_pid=
  fi
}
trap stop_sim EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

if ! command -v python3 > /dev/null; then
  echo "Provider simulator not started: python3 is missing; Glidara works on its stored data."
elif sim_answers; then
  echo "Provider simulator: using the one already answering on $sim_url (left running)."
else
  python3 tools/provider-sim/provider_sim.py --quiet > "$sim_log" 2>&1 &
  sim_pid=$!
  deadline=$((SECONDS + 15))
  until sim_answers; do
    why=
    if ! kill -0 "$sim_pid" 2>/dev/null; then
      why=$(tail -n 1 "$sim_log")
      why=${why:-it exited}
    elif [ "$SECONDS" -ge "$deadline" ]; then
      why="no answer on $sim_url/_control within 15 s"
    fi
    if [ -n "$why" ]; then
      echo "Provider simulator did not start ($why; see $sim_log); Glidara works on its stored data."
      stop_sim
      break
    fi
    sleep 0.1
  done
  if [ -n "$sim_pid" ]; then
    echo "Provider simulator: $sim_url (real clock), stopped when Glidara ends."
  fi
fi

status=0
# The sample map lies in the eastern US, and the program takes the computer's clock for the map's
# local time: without a time zone of the user's own, the demo runs on the map's standard time, so
# that "Today" and the status grid agree with the simulator's Zulu clock.
TZ=${TZ:-EST5} build/release/src/ui/glidara --home "$home" || status=$?
exit "$status"
