#!/usr/bin/env bash
# Installs the Debian packages Glidara needs to build, test and run, when any is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6test6 libgl-dev
  zlib1g-dev libzip-dev libcurl4-openssl-dev nlohmann-json3-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-dev clang-format
  fonts-liberation fonts-ocr-b xvfb xauth python3 desktop-file-utils groff-base
  nodejs chromium
)
# Debian's nodejs comes without npm; other builds of nodejs bring their own.
command -v npm > /dev/null || packages+=(npm)

# The browser test's driver, pinned by tests/web/package-lock.json.
install_web_driver() {
  local web
  web="$(dirname "$0")/../tests/web"
  if [ ! -d "$web/node_modules" ]; then
    (cd "$web" && npm ci --ignore-scripts --no-audit --no-fund)
  fi
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  install_web_driver
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
install_web_driver
