#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.  Its work space is the user's data
# folder (see README), unless the build folder holds a "Project Library" of its own.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh"
exec "${ZORVANE_BUILD_DIR:-$here/build}/src/zorvane" "$@"
