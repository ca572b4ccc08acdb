#!/usr/bin/env bash
# Pictures of the quick-help window with a generated page and of the new/save project dialog in
# both of its modes, under a virtual X display, for a look by eye.  Needs a build
# (scripts/build.sh) and Xvfb (xvfb-run).  The pictures go to the folder given, by default
# build/screenshots/.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZORVANE_BUILD_DIR:-$here/build}"
out="${1:-$build/screenshots}"
mkdir -p "$out"
ZORVANE_SCREENSHOT_DIR="$out" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1280x800x24" \
  "$build/tests/zorvane_tests" --gtest_filter='HelpScreenshot.*'
echo "Pictures in $out"
