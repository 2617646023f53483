#!/usr/bin/env bash
# Installs what tools/sample_map.py needs besides Python 3: GMT and the full-resolution GSHHG
# rivers and borders. Only the map generator needs them; building and testing Glidara do not.
set -euo pipefail
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends python3 gmt gmt-gshhg-full
