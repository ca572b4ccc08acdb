#!/usr/bin/env python3
"""Times the contour and density benchmarks of zorvane_bench beside their references on the same
grids, and prints them side by side:

  - contouring: matplotlib's contour generator (contourpy, serial algorithm, separate lines) at the
    8 levels the benchmark traces, each grid padded with a ring of zeros as the tracer pads it;
  - smoothing: scipy.ndimage.gaussian_filter with sigma 1.5 and truncate 3, zeros beyond the grid.

The grids come from the benchmark itself: it writes them to the file named by
ZORVANE_CONTOUR_BENCH_GRIDS.  The references need the Debian packages python3-contourpy and
python3-scipy (Debian's own interpreter, /usr/bin/python3, sees them).  Zorvane's times include
everything its refresh does (for smoothing: accumulating the counts and painting the image too);
the references do only the contouring or only the filtering.  Every grid handed to a reference is
an aligned, contiguous copy.

The two sides run in interleaved rounds: each round runs the benchmark once and then times every
reference, so that both see the same load of a shared machine.  A side's figure is the median of
its rounds (each round of the benchmark is itself a median of its repetitions, each round of a
reference the median of its repeats), and the ratio is the median of the per-round ratios, printed
with its spread.

Usage: reference_contours.py [--bench build/bench/zorvane_bench] [--rounds 7] [--repeat 5]
"""

import argparse
import json
import statistics
import os
import struct
import subprocess
import sys
import tempfile
import time
import timeit

try:
    import numpy as np
    import contourpy
    from scipy.ndimage import gaussian_filter
except ImportError as error:
    sys.exit(f"reference_contours.py: {error}.  Install python3-contourpy and python3-scipy "
             "(apt-get install python3-contourpy python3-scipy) and run this script with /usr/bin/python3.")

CONTOUR_COUNTS = (1, 20, 50)


def run_benchmark(bench, grid_file, repetitions):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    if grid_file:
        env["ZORVANE_CONTOUR_BENCH_GRIDS"] = grid_file
    command = [bench, "--benchmark_filter=BM_ContourRefresh|BM_BivariateSmoothing", "--benchmark_format=json",
               f"--benchmark_repetitions={repetitions}", "--benchmark_report_aggregates_only=true",
               "--benchmark_min_time=0.1"]
    result = subprocess.run(command, env=env, check=True, capture_output=True, text=True)
    times = {}
    for entry in json.loads(result.stdout)["benchmarks"]:
        if entry.get("aggregate_name", "median") != "median":
            continue
        name = entry["run_name"] if "run_name" in entry else entry["name"]
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[entry["time_unit"]]
        times[name] = entry["cpu_time"] * scale
    return times


def aligned(array):
    """An aligned, contiguous, native-order copy: values read from the file at an offset that is
    not a multiple of 8 would otherwise be handed over misaligned."""
    copy = np.empty(array.shape, dtype=np.float64)
    copy[...] = array
    assert copy.flags["ALIGNED"] and copy.flags["C_CONTIGUOUS"]
    return copy


def read_grids(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"ZVCG":
        sys.exit(f"{path} is not a grid file of the benchmark")
    offset = 4
    version, count, rows, cols, levels = struct.unpack_from("<5i", data, offset)
    offset += 20
    if version != 1:
        sys.exit(f"{path}: unknown grid file version {version}")
    contour = []
    for _ in range(count):
        values = aligned(np.frombuffer(data, "<f8", rows * cols, offset).reshape(rows, cols))
        offset += 8 * rows * cols
        lv = np.frombuffer(data, "<f8", levels, offset)
        offset += 8 * levels
        contour.append((values, lv))
    (smoothing_count,) = struct.unpack_from("<i", data, offset)
    offset += 4
    smoothing = []
    for _ in range(smoothing_count):
        (size,) = struct.unpack_from("<i", data, offset)
        offset += 4
        smoothing.append(aligned(np.frombuffer(data, "<f8", size * size, offset).reshape(size, size)))
        offset += 8 * size * size
    return contour, smoothing


def median_ms(function, repeat):
    timer = timeit.Timer(function, timer=time.process_time)
    number, _ = timer.autorange()
    return statistics.median(timer.repeat(repeat=repeat, number=number)) / number * 1e3


def contour_refresh(grids):
    lines = 0
    for values, levels in grids:
        generator = contourpy.contour_generator(z=np.pad(values, 1), name="serial", line_type="Separate")
        for level in levels:
            lines += len(generator.lines(level))
    return lines


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bench", default=os.path.join(here, "..", "build", "bench", "zorvane_bench"))
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--repeat", type=int, default=5)
    args = parser.parse_args()
    if not os.access(args.bench, os.X_OK):
        sys.exit(f"{args.bench} not found; build first (scripts/build.sh)")
    rounds = max(args.rounds, 7)

    with tempfile.TemporaryDirectory() as folder:
        grid_file = os.path.join(folder, "grids.bin")
        first = run_benchmark(args.bench, grid_file, args.repeat)
        contour, smoothing = read_grids(grid_file)

    rows = [(f"contour {n} x 100x100, 8 levels", f"BM_ContourRefresh/{n}", "contourpy",
             (lambda n=n: contour_refresh(contour[:n]))) for n in CONTOUR_COUNTS]
    rows += [(f"smooth {grid.shape[0]}x{grid.shape[0]}", f"BM_BivariateSmoothing/{index}", "gaussian_filter",
              (lambda grid=grid: gaussian_filter(grid, sigma=1.5, truncate=3.0, mode="constant", cval=0.0)))
             for index, grid in enumerate(smoothing)]

    ours = {name: [] for _, name, _, _ in rows}
    theirs = {name: [] for _, name, _, _ in rows}
    for round_index in range(rounds):
        # The first round's benchmark run is the one that wrote the grids.
        times = first if round_index == 0 else run_benchmark(args.bench, None, args.repeat)
        for _, name, _, reference in rows:
            ours[name].append(times.get(name))
            theirs[name].append(median_ms(reference, args.repeat))

    print(f"{'refresh':34} {'zorvane ms':>11} {'reference ms':>13} {'ratio':>7} {'spread':>13}  reference")
    for label, name, what, _ in rows:
        pairs = [(a, b) for a, b in zip(ours[name], theirs[name]) if a is not None and b > 0]
        reference = statistics.median(theirs[name])
        if not pairs:
            print(f"{label:34} {'-':>11} {reference:13.3f} {'-':>7} {'-':>13}  {what}")
            continue
        mine = statistics.median(a for a, _ in pairs)
        ratios = [a / b for a, b in pairs]
        spread = f"{min(ratios):.2f}-{max(ratios):.2f}"
        print(f"{label:34} {mine:11.3f} {reference:13.3f} {statistics.median(ratios):7.2f} {spread:>13}  {what}")


if __name__ == "__main__":
    main()
