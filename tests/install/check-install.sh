#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks that every file a desktop and a shell
# look for is where they look, and that the installed programs run.
#   check-install.sh BUILD_DIR DATA_FROM_BIN
set -euo pipefail

build=$1
data_from_bin=$2
dest=$(mktemp -d "${TMPDIR:-/tmp}/glidara-install-XXXXXX")
trap 'rm -rf "$dest"' EXIT

DESTDIR="$dest" cmake --install "$build" --prefix /usr > "$dest.log" 2>&1 || {
  cat "$dest.log"; rm -f "$dest.log"; exit 1; }
rm -f "$dest.log"
root="$dest/usr"
fail=0
need() {
  if [ ! -s "$1" ]; then
    echo "missing: ${1#"$dest"}"
    fail=1
  fi
}

need "$root/bin/glidara"
need "$root/bin/glidara-cli"
[ -x "$root/bin/glidara" ] && [ -x "$root/bin/glidara-cli" ] || { echo "programs not executable"; fail=1; }
need "$root/share/applications/glidara.desktop"
need "$root/share/icons/hicolor/scalable/apps/glidara.svg"
for size in 16 32 48 64 128 256; do
  png="$root/share/icons/hicolor/${size}x${size}/apps/glidara.png"
  need "$png"
  # The PNG's own header must give the size of the folder it sits in.
  if [ -s "$png" ]; then
    read -r width height < <(od -An -tu1 -j16 -N8 "$png" |
      awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
    [ "$width" = "$size" ] && [ "$height" = "$size" ] || { echo "$size icon is ${width}x$height"; fail=1; }
  fi
done
need "$root/share/man/man1/glidara-cli.1"

# The programs find the delivered data at the same place from the installed executables.
data="$root/bin/$data_from_bin"
for file in RUC20.bin Availability.txt "default scales.sca" "Sample Mifflin.bmp" "Sample Mifflin.ini" \
            SoundingURL.txt Provider.txt "Dr Tarvels Help Detailed.rtf" \
            "Blipmap Data/NE_260620_Sat_Jun_20_81C_67R.blp"; do
  need "$data/$file"
done
cmp -s "$data/RUC20.bin" "$(dirname "$0")/../../data/RUC20.bin" || { echo "RUC20.bin differs"; fail=1; }

grep -q '^Exec=glidara$' "$root/share/applications/glidara.desktop" || { echo "no Exec=glidara"; fail=1; }
grep -q '^Icon=glidara$' "$root/share/applications/glidara.desktop" || { echo "no Icon=glidara"; fail=1; }
if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$root/share/applications/glidara.desktop" || fail=1
fi
if command -v groff > /dev/null; then
  warnings=$(groff -man -Tutf8 -ww -z "$root/share/man/man1/glidara-cli.1" 2>&1)
  [ -z "$warnings" ] || { echo "man page: $warnings"; fail=1; }
fi

# The installed glidara-cli runs: without a command it lists them and ends with status 2.
set +e
usage=$("$root/bin/glidara-cli" 2>&1)
status=$?
set -e
[ "$status" = 2 ] && grep -q "glidara-cli render" <<< "$usage" || { echo "glidara-cli did not run"; fail=1; }

exit $fail
