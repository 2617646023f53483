#!/usr/bin/env bash
# Starts Glidara under a virtual X display on a fresh program folder holding today's forecast,
# fetched from our provider simulator (or, should that fail, a fixture day), waits for the main
# window and saves a screenshot: docs/screenshot.png by default. The program runs on the sample
# map's standard time (TZ=EST5) and looks for data at its ideal time (MinutesBefore = 0), so
# right after the fetch nothing is due and no question covers the window. The window opens at
# the place "program.ini" gives it, large enough on the 1920 x 1080 virtual screen for the whole
# status grid, whose held cells show green.
# The circles are drawn at 70 % opacity, so that the towns and ridges under them show through.
# It also draws the fixture day with a task over the sample map's turnpoints, as the map shows
# it after "Edit Task", with glidara-cli render: docs/task.png by default. And it animates the
# fetched day's thermal strength, one frame drawn by glidara-cli render for each hour held,
# labelled with the hour and joined by ImageMagick: docs/day.gif by default. And it draws the
# forecast along that task for the sample map's demo day (delivered in "data/Blipmap Data"), with
# glidara-cli route: docs/route.png by default.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/screenshot.png}
task_out=${2:-docs/task.png}
day_out=${3:-docs/day.gif}
route_out=${4:-docs/route.png}

scripts/install-deps.sh
for tool in xvfb-run import xdotool; do
  command -v "$tool" > /dev/null ||
    { apt-get install -y -qq xvfb imagemagick xdotool > /dev/null; break; }
done
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug > /dev/null
cmake --build build/test -j "$(nproc)" --target glidara glidara-cli write_fixture_day

home=$(mktemp -d)
sim=
trap 'rm -rf "$home"; [ -z "$sim" ] || kill "$sim" 2> /dev/null || true' EXIT
cp -r data/. "$home"/
printf 'Current Map = Mifflin\r\nUserid = demo\r\nPassword = demo\r\nMinutesBefore = 0\r\n%s\r\n' \
  'Window = 0,0,1900,1040' > "$home/program.ini"
printf 'Opacity = 70\r\n' > "$home/Mifflin.view"
export TZ=EST5

python3 tools/provider-sim/provider_sim.py --port 0 --port-file "$home/sim.port" --quiet \
  --idle-timeout 60 &
sim=$!
for _ in $(seq 100); do [ -s "$home/sim.port" ] && break; sleep 0.1; done
echo "http://127.0.0.1:$(cat "$home/sim.port" 2> /dev/null)" > "$home/Provider.txt"
if ! build/test/src/cli/glidara-cli fetch --home "$home" --map Mifflin > /dev/null; then
  echo "the fetch from the simulator failed: showing a fixture day instead"
  build/test/tests/write_fixture_day "$home"
fi

xvfb-run -a -s "-screen 0 1920x1080x24" bash -c "
  build/test/src/ui/glidara --home '$home' &
  app=\$!
  sleep 8
  xdotool mousemove 1900 1060
  sleep 1
  import -window root '$out'
  kill \$app
"
echo "saved $out"

# Every valid hour of the day in order, 12Z to 03Z; an hour the day does not hold draws nothing.
mkdir "$home/frames"
held=0
for hour in $(seq 12 23) 0 1 2 3; do
  frame=$home/frames/$(printf %02d "$held").png
  json=$(build/test/src/cli/glidara-cli render --home "$home" --map Mifflin \
    --date "$(date +%y%m%d)" --param 1 --time "$hour" --legend --out "$frame" 2> /dev/null)
  if grep -q '"dataMax": null' <<< "$json"; then
    rm "$frame"
    continue
  fi
  fcst=$(sed -n 's/^  "fcst": "\(.*\)",$/\1/p' <<< "$json")
  label="Thermal Strength   ${hour}Z  $(date -d "@$((hour * 3600))" '+%-l:%M%P %Z')   $fcst forecast"
  convert "$frame" -background white -gravity north -splice 0x30 -font DejaVu-Sans \
    -pointsize 20 -fill black -annotate +0+5 "$label" "$frame"
  held=$((held + 1))
done
if [ "$held" -gt 0 ]; then
  convert -delay 120 -loop 0 "$home"/frames/*.png -resize 80% +dither -layers Optimize "$day_out"
  echo "saved $day_out ($held hours)"
else
  echo "the day holds no thermal strength: $day_out is left as it was"
fi

mkdir "$home/task"
cp -r data/. "$home/task"/
build/test/tests/write_fixture_day "$home/task"
# render only reads, so the delivered map keeps its delivered name here.
build/test/src/cli/glidara-cli render --home "$home/task" --map "Sample Mifflin" \
  --date "$(date +%y%m%d)" --param 1 --time 18 --task "1-5,3-3,7-3,1-1" --out "$task_out" \
  > /dev/null
echo "saved $task_out"
# The same task on the demo day of 20 June 2026, flyable where every thermal along it reaches
# 400 fpm.
build/test/src/cli/glidara-cli route --home "$home/task" --map "Sample Mifflin" --date 260620 \
  --task "1-5,3-3,7-3,1-1" --threshold 400 --out "$route_out" > /dev/null
echo "saved $route_out"
