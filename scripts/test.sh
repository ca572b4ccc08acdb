#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "${ZORVANE_BUILD_DIR:-$here/build}" --output-on-failure --parallel "${ZORVANE_JOBS:-$(nproc)}" --timeout 600
