#!/usr/bin/env bash
# Configures and builds the whole project (program, tests and benchmarks) into build/.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZORVANE_BUILD_DIR:-$here/build}"
# Precompiled headers and ccache work together only with these allowances.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
# ZORVANE_DEBUG_INFO=0 builds the same optimised code without debug information: a quarter less
# compile time, for machines that only build and test (CI).
flags=()
if [ "${ZORVANE_DEBUG_INFO:-1}" = 0 ]; then
  flags=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG")
fi
# ZORVANE_BENCH=0 leaves the benchmarks out (no test runs them): a seventh less compile time for CI.
if [ "${ZORVANE_BENCH:-1}" = 0 ]; then
  flags+=(-DZORVANE_BUILD_BENCH=OFF)
else
  flags+=(-DZORVANE_BUILD_BENCH=ON)
fi
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${ZORVANE_BUILD_TYPE:-RelWithDebInfo}" "${flags[@]}"
cmake --build "$build" --parallel "${ZORVANE_JOBS:-$(nproc)}"
