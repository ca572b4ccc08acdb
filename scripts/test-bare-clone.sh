#!/usr/bin/env bash
# Runs the whole suite in a fresh clone of this checkout's last commit with no shared test data
# beside it (no ../shared: no FCS corpus, no hostile inputs), as a new user's clone or a CI machine
# has it.  Every test and scene that needs the shared data must skip or be left out; none may fail.
#
#   scripts/test-bare-clone.sh [FOLDER]
#
# The clone goes to FOLDER/zorvane (default: a new temporary folder, removed afterwards); neither
# FOLDER/shared nor FOLDER/../shared may exist, since the build looks for the data there.  A FOLDER
# under the same base folder as this checkout lets ccache reuse this checkout's objects.
# ZORVANE_JOBS sets the parallel jobs of the build and of the tests (default: every core).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ $# -gt 0 ]; then
  mkdir -p "$1"
  folder="$(cd "$1" && pwd)"
else
  folder="$(mktemp -d)"
  trap 'rm -rf "$folder"' EXIT
fi
for shared in "$folder/shared" "$(dirname "$folder")/shared"; do
  if [ -e "$shared" ]; then
    echo "test-bare-clone: $shared exists; choose a folder with no shared data beside it" >&2
    exit 2
  fi
done
clone="$folder/zorvane"
rm -rf "$clone"
git clone --quiet --no-hardlinks "$here" "$clone"
# The corpus must not come back through the environment either.
unset ZORVANE_FCS_CORPUS
export ZORVANE_BENCH="${ZORVANE_BENCH:-0}"
ZORVANE_BUILD_DIR="$clone/build" "$clone/scripts/test.sh"
