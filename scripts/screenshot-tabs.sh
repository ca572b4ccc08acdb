#!/usr/bin/env bash
# Pictures of the assertion dialog and the progress window under a virtual X display, for a look
# by eye.  Needs a build (scripts/build.sh)
# and Xvfb (xvfb-run).  The pictures go to the folder given, by default build/screenshots/.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZORVANE_BUILD_DIR:-$here/build}"
out="${1:-$build/screenshots}"
mkdir -p "$out"
ZORVANE_SCREENSHOT_DIR="$out" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1280x800x24" \
  "$build/tests/zorvane_tests" --gtest_filter='DialogScreenshot.*'
echo "Pictures in $out"
