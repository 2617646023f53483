#!/usr/bin/env bash
# Starts Glidara under a virtual X display on a fresh program folder holding today's fixture
# day, waits for the main window and saves a screenshot: docs/screenshot.png by default.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/screenshot.png}

scripts/install-deps.sh
for tool in xvfb-run import; do
  command -v "$tool" > /dev/null || { apt-get install -y -qq xvfb imagemagick > /dev/null; break; }
done
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug > /dev/null
cmake --build build/test -j "$(nproc)" --target glidara write_fixture_day

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
cp -r data/. "$home"/
build/test/tests/write_fixture_day "$home"
printf 'Current Map = Mifflin\r\nUserid = demo\r\nPassword = demo\r\n' > "$home/program.ini"

xvfb-run -a -s "-screen 0 1280x900x24" bash -c "
  build/test/src/ui/glidara --home '$home' &
  app=\$!
  sleep 6
  import -window root '$out'
  kill \$app
"
echo "saved $out"
