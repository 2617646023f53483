#!/usr/bin/env bash
# Makes the sample day delivered in "data/Blipmap Data": the simulator's synthetic day over the
# sample map's region (tools/make_sample_day.py) imported into a day store by glidara-cli, the
# way a pilot imports forecast files kept on disk. Needs a built glidara-cli:
#   tools/make_sample_day.sh [BUILD_DIR]     (default build/test)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/test}
cli=$build/src/cli/glidara-cli
[ -x "$cli" ] || { echo "no $cli: build Glidara first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 tools/make_sample_day.py "$work/fields"
"$cli" account --home "$work/home" --server http://127.0.0.1:1 > /dev/null
# The day is made anew, not added to the delivered one.
rm -f "$work/home/Blipmap Data/"NE_260620_*
"$cli" import --home "$work/home" "$work/fields"

mkdir -p "data/Blipmap Data"
rm -f "data/Blipmap Data/"NE_260620_*
cp "$work/home/Blipmap Data/"NE_260620_* "data/Blipmap Data/"
ls -l "data/Blipmap Data"
