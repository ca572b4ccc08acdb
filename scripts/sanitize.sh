#!/usr/bin/env bash
# Builds the program and its tests with AddressSanitizer and UndefinedBehaviorSanitizer into a second
# build folder (build-asan/, or ZORVANE_ASAN_BUILD_DIR) and runs the whole test suite there.  Any
# sanitizer report fails the run: undefined behaviour aborts instead of recovering, and ASan stops at
# its first error.  The same build also compiles every header of src/ on its own, so a header that
# leans on another file's includes is caught here rather than in CI.  After the tests, the Halvex
# benchmarks run once over a few thousand events: their shared models live until the program's
# end, and what is taken down then is checked too.
#   ZORVANE_ASAN_JOBS  parallel compile jobs (default: the number of cores)
#   extra arguments    handed to ctest (for example -R SmartObject)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZORVANE_ASAN_BUILD_DIR:-$here/build-asan}"
jobs="${ZORVANE_ASAN_JOBS:-$(nproc)}"
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"

flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -O1 -g"
cmake -S "$here" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Sanitize \
  -DCMAKE_C_FLAGS_SANITIZE="$flags" \
  -DCMAKE_CXX_FLAGS_SANITIZE="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS_SANITIZE="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS_SANITIZE="-fsanitize=address,undefined" \
  -DZORVANE_BUILD_BENCH=ON \
  -DZORVANE_CHECK_HEADERS=ON \
  -DZORVANE_TEST_TIMEOUT=1200
cmake --build "$build" --parallel "$jobs"

export QT_QPA_PLATFORM=offscreen
# Leaks inside the system's own font and graphics libraries are not ours to mend; everything the
# project allocates is still checked.
export LSAN_OPTIONS="suppressions=$here/scripts/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# The tests of failed allocations check the program's own answer to an allocation refused:
# the sanitizer's allocator hands back null for them instead of stopping.
# The runtime's tracking of the thread-local blocks of libraries loaded later (the print and
# image plugins) can hand the leak checker a bogus range, which crashes it at exit ("Tracer
# caught signal 11"); without that tracking the leak check still runs over every thread's stack,
# static data and heap.
export ASAN_OPTIONS="detect_stack_use_after_return=1:strict_string_checks=1:abort_on_error=0:allocator_may_return_null=1:intercept_tls_get_addr=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
ctest --test-dir "$build" --output-on-failure --parallel "$jobs" --timeout 1200 "$@"
ZORVANE_BENCH_EVENTS=3000 "$build/bench/zorvane_bench" --benchmark_filter='^BM_Halvex'
