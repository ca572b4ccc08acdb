#!/usr/bin/env bash
# Builds the fuzz targets (clang-15, libFuzzer, AddressSanitizer and UBSan) into build-fuzz/ (the
# targets below the trees that make objects from a stream into build-fuzz-readers/, instrumented
# for coverage only in the files fuzz/coverage-readers.txt names) and runs one target or all of
# them for the seconds given (default 60 each):
#   scripts/fuzz.sh [target|all] [seconds]
# Targets: fuzz_fcs_file fuzz_fcs_reader fuzz_fcs_text fuzz_archive fuzz_script fuzz_text_convert
# fuzz_equations fuzz_zip fuzz_document fuzz_document_reader fuzz_document_objects fuzz_method_folder
# fuzz_canvas_page fuzz_canvas_page_reader fuzz_batch_file fuzz_batch_file_reader fuzz_acq_template
# fuzz_method_archive fuzz_proxy_model.
# The grown corpus and every crash, hang or over-limit input are kept outside the source tree, in
# ZORVANE_FUZZ_DIR (default: build-fuzz/runs/<target>/corpus and .../artifacts).  Each run starts
# from the seeds the target writes itself, the project's own fixtures and, when the folder exists,
# the shared FCS corpus beside the checkout (read in place, never copied into the project).
#   ZORVANE_FUZZ_JOBS   compile jobs (default: the number of cores)
#   ZORVANE_FUZZ_ARGS   more libFuzzer arguments (for example -runs=10000000)
#   ZORVANE_FUZZ_SEGMENT  the longest single run in seconds (default 600); longer runs are cut
# A campaign of a million executions on four child processes (each a fresh process every few
# seconds to minutes, so one segment as long as the whole run):
#   ZORVANE_FUZZ_JOBS=5 ZORVANE_FUZZ_SEGMENT=14400 \
#     ZORVANE_FUZZ_ARGS="-fork=4 -runs=1000000" scripts/fuzz.sh fuzz_proxy_model 14400
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZORVANE_FUZZ_BUILD_DIR:-$here/build-fuzz}"
runs="${ZORVANE_FUZZ_DIR:-$build/runs}"
target="${1:-all}"
seconds="${2:-60}"
jobs="${ZORVANE_FUZZ_JOBS:-$(nproc)}"
all=(fuzz_fcs_file fuzz_fcs_reader fuzz_fcs_text fuzz_archive fuzz_script fuzz_text_convert
     fuzz_equations fuzz_zip fuzz_document fuzz_document_reader fuzz_document_objects fuzz_method_folder
     fuzz_canvas_page fuzz_canvas_page_reader fuzz_batch_file fuzz_batch_file_reader fuzz_acq_template
     fuzz_method_archive fuzz_proxy_model)

# The targets below the trees that make objects from a stream run from a build of their own,
# instrumented for coverage only in the files that read the stream (fuzz/coverage-readers.txt):
# built like the others, libFuzzer's bookkeeping over the counters of the whole program after each
# input costs as much as the reader.
readers_build="${ZORVANE_FUZZ_READERS_BUILD_DIR:-$here/build-fuzz-readers}"
readers=(fuzz_batch_file_reader fuzz_document_reader fuzz_document_objects)

is_reader() {
  local name
  for name in "${readers[@]}"; do [ "$name" = "$1" ] && return 0; done
  return 1
}

build_dir_of() {
  if is_reader "$1"; then echo "$readers_build"; else echo "$build"; fi
}

"$here/scripts/install-deps.sh" --fuzz
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"

# configure_and_build FOLDER TARGETS [cmake options]
configure_and_build() {
  local folder="$1" targets="$2"
  shift 2
  cmake -S "$here" -B "$folder" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang-15 -DCMAKE_CXX_COMPILER=clang++-15 \
    -DZORVANE_BUILD_FUZZ=ON -DZORVANE_BUILD_TESTS=OFF -DZORVANE_BUILD_BENCH=OFF "$@"
  # shellcheck disable=SC2086
  cmake --build "$folder" --parallel "$jobs" --target $targets
}

build_readers() {
  configure_and_build "$readers_build" "${readers[*]}" \
    -DZORVANE_FUZZ_COVERAGE_ALLOWLIST="$here/fuzz/coverage-readers.txt"
}

if [ "$target" = "all" ]; then
  configure_and_build "$build" zorvane_fuzz
  build_readers
elif is_reader "$target"; then
  build_readers
else
  configure_and_build "$build" zorvane_fuzz
fi

corpus_dir="${ZORVANE_FCS_CORPUS:-$here/../shared/fcs-corpus/files}"
[ -d "$corpus_dir" ] || corpus_dir="$here/../../shared/fcs-corpus/files"

run_one() {
  local name="$1"
  local out="$runs/$name"
  mkdir -p "$out/corpus" "$out/artifacts" "$out/seeds"
  LSAN_OPTIONS="suppressions=$here/scripts/lsan.supp:print_suppressions=0" QT_QPA_PLATFORM=offscreen \
    "$(build_dir_of "$name")/fuzz/$name" --write-seeds="$out/seeds"
  local extra=()
  case "$name" in
    fuzz_fcs_file|fuzz_fcs_reader)
      # Real files are long; libFuzzer reads at most max_len bytes of each.
      extra+=(-max_len=262144)
      if [ -d "$corpus_dir" ]; then extra+=("$corpus_dir"); fi ;;
    fuzz_archive) extra+=("$here/tests/data/archive") ;;
    fuzz_canvas_page|fuzz_canvas_page_reader) extra+=("$here/tests/data/pages") ;;
    fuzz_document|fuzz_document_reader) extra+=("$here/tests/data/documents") ;;
    fuzz_method_archive)
      # Damaged archives and catalogues made from the seeds by the shared generator (when it is
      # there) start the run beside them, read up to the seeds' size: its zip bomb, 5 000 entries
      # and 200 000 rows are met whole only when named to the target on their own.
      extra+=(-max_len=32768)
      local generator="$here/../shared/hostile-inputs/gen_new_readers.py"
      if [ -f "$generator" ] && [ ! -d "$out/hostile/zips" ]; then
        python3 "$generator" "$out/hostile" "$out/seeds/archive.zip" "$out/seeds/catalogue.db" >/dev/null || true
      fi
      # And each small damaged catalogue (and none) with each small damaged zip, in the target's
      # form of both ("C", the catalogue's length, the catalogue, the zip).
      if [ -d "$out/hostile/zips" ] && [ ! -d "$out/hostile/pairs" ]; then
        python3 - "$out" <<'PAIRS' || true
import glob, os, struct, sys
out = sys.argv[1]
small = lambda files: [f for f in files if os.path.getsize(f) <= 16384]
catalogues = small(glob.glob(out + '/hostile/catalogues/*') + [out + '/seeds/catalogue.db'])
zips = small(glob.glob(out + '/hostile/zips/*') + [out + '/seeds/archive.zip'])
os.makedirs(out + '/hostile/pairs')
for catalogue in catalogues + [None]:
    first = open(catalogue, 'rb').read() if catalogue else b''
    for zip_file in zips:
        name = '%s+%s' % (os.path.basename(catalogue) if catalogue else 'none', os.path.basename(zip_file))
        with open(os.path.join(out, 'hostile/pairs', name), 'wb') as pair:
            pair.write(b'C' + struct.pack('<I', len(first)) + first + open(zip_file, 'rb').read())
PAIRS
      fi
      for folder in "$out/hostile/zips" "$out/hostile/catalogues" "$out/hostile/pairs"; do
        if [ -d "$folder" ]; then extra+=("$folder"); fi
      done ;;
  esac
  echo "== $name for ${seconds}s"
  # A long run is cut into runs of at most ZORVANE_FUZZ_SEGMENT seconds on the same corpus: the
  # sanitizer keeps every distinct allocation stack it has seen, and adding to that store slows a
  # process down as it grows (the script target halves its rate within half an hour).  A run that
  # ends with a finding ends the whole run.
  local left="$seconds"
  local segment="${ZORVANE_FUZZ_SEGMENT:-600}"
  [ "$segment" -ge 1 ] || segment=600
  while [ "$left" -gt 0 ]; do
    local part=$(( left < segment ? left : segment ))
    local options=(-rss_limit_mb=2048 -malloc_limit_mb=512 -timeout=10 -max_total_time="$part"
                   -artifact_prefix="$out/artifacts/" -print_final_stats=1)
    local started=$SECONDS
    # The fuzz support lets the target write only below its temporary folder and these folders.
    ZORVANE_FUZZ_WRITABLE="$out" QT_QPA_PLATFORM=offscreen \
      ASAN_OPTIONS="${ASAN_OPTIONS:-}" LSAN_OPTIONS="suppressions=$here/scripts/lsan.supp:print_suppressions=0" \
      UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}" \
      "$(build_dir_of "$name")/fuzz/$name" "${options[@]}" ${ZORVANE_FUZZ_ARGS:-} "$out/corpus" "$out/seeds" "${extra[@]}"
    # A run that stopped well before its time reached the -runs= it was given: the run is done.
    if [ $(( SECONDS - started + 10 )) -lt "$part" ]; then break; fi
    left=$(( left - part ))
  done
}

if [ "$target" = "all" ]; then
  for name in "${all[@]}"; do run_one "$name"; done
else
  run_one "$target"
fi
