#!/usr/bin/env bash
# Makes data/RUC20.bin: the grid text tables from the grid definition, one-sample ocean tiles
# (no elevation data is known), and the builder of glidara-cli, built in build/dev.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 tools/grid252_tables.py "$work" --ocean-tiles
cmake -S . -B build/dev -G Ninja > /dev/null
cmake --build build/dev -j2 --target glidara-cli > /dev/null
build/dev/src/cli/glidara-cli make-grid --home "$work"
cp "$work/RUC20.bin" data/RUC20.bin
