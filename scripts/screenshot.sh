#!/usr/bin/env bash
# Renders named scenes of the program to PNG for a look by eye.
#
#   scripts/screenshot.sh [--out FOLDER] [--offscreen] SCENE... | all
#   scripts/screenshot.sh --list
#
# Installs what is missing, builds the scene program (zorvane_scenes, tests/scenes/) and writes
# <scene>.png into FOLDER (default build/screenshots/): under a virtual X display with window
# frames, or with --offscreen straight from the widgets.  A PDF a scene writes becomes
# <scene>-<page>.png (80 dpi).  An unknown scene is named with the list; the others still run and
# the exit status is non-zero.  ZORVANE_JOBS sets the build's parallel jobs (default: every core).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZORVANE_BUILD_DIR:-$here/build}"
out="$build/screenshots"
offscreen=0
list=0
scenes=()
while [ $# -gt 0 ]; do
  case "$1" in
    --out) out="$2"; shift 2 ;;
    --offscreen) offscreen=1; shift ;;
    --list) list=1; shift ;;
    -h|--help) sed -n '2,11p' "$0"; exit 0 ;;
    *) scenes+=("$1"); shift ;;
  esac
done

"$here/scripts/install-deps.sh"
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${ZORVANE_BUILD_TYPE:-RelWithDebInfo}"
fi
cmake --build "$build" --parallel "${ZORVANE_JOBS:-$(nproc)}" --target zorvane_scenes
program="$build/tests/zorvane_scenes"

if [ "$list" = 1 ]; then
  QT_QPA_PLATFORM=offscreen "$program" --list
  exit 0
fi
if [ ${#scenes[@]} -eq 0 ]; then
  echo "usage: scripts/screenshot.sh [--out FOLDER] [--offscreen] SCENE... | all | --list" >&2
  QT_QPA_PLATFORM=offscreen "$program" --list >&2
  exit 2
fi
mkdir -p "$out"

status=0
written="$(mktemp)"
trap 'rm -f "$written"' EXIT
if [ "$offscreen" = 1 ]; then
  QT_QPA_PLATFORM=offscreen "$program" --out "$out" "${scenes[@]}" >"$written" || status=$?
else
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1200x24 -dpi 96" \
    "$program" --out "$out" "${scenes[@]}" >"$written" || status=$?
fi

while IFS= read -r file; do
  case "$file" in
    *.pdf)
      stem="${file%.pdf}"
      rm -f "$stem"-*.png
      pdftoppm -r 80 -png "$file" "$stem"
      ls "$stem"-*.png ;;
    *) echo "$file" ;;
  esac
done <"$written"
exit "$status"
