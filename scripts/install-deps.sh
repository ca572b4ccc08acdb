#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need, and the Python
# references that the benchmarks time beside our code (contourpy, scipy, pandas, numpy, matplotlib,
# Rtsne, scikit-learn, networkx, igraph).
# Safe to run again: packages that are already present are left alone.
# With --fuzz (as scripts/fuzz.sh calls it) also the compiler and driver of the fuzz targets.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-5compat-dev qt6-tools-dev qt6-tools-dev-tools
  libqt6sql6-sqlite qt6-image-formats-plugins qt6-qpa-plugins
  libquazip1-qt6-dev zlib1g-dev libboost-dev libboost-math-dev libpam0g-dev libspdlog-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev libgsl-dev libsqlite3-dev
  libgl-dev xauth xvfb fontconfig fonts-liberation2 poppler-utils desktop-file-utils
  python3-contourpy python3-scipy python3-pandas python3-numpy python3-matplotlib
  r-cran-rtsne python3-sklearn python3-networkx python3-igraph
)
if [ "${1:-}" = "--fuzz" ]; then
  # llvm-15 brings the symbolizer the sanitizers need to name frames (and to apply the leak
  # suppressions, which match function names).
  packages+=(clang-15 libfuzzer-15-dev llvm-15)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
