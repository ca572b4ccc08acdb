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
the references do only the contouring or only the filtering.

Usage: reference_contours.py [--bench build/bench/zorvane_bench] [--repeat 5]
"""

import argparse
import json
import os
import struct
import subprocess
import sys
import tempfile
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
    env = dict(os.environ, ZORVANE_CONTOUR_BENCH_GRIDS=grid_file, QT_QPA_PLATFORM="offscreen")
    command = [bench, "--benchmark_filter=BM_ContourRefresh|BM_BivariateSmoothing", "--benchmark_format=json",
               f"--benchmark_repetitions={repetitions}", "--benchmark_report_aggregates_only=true"]
    result = subprocess.run(command, env=env, check=True, capture_output=True, text=True)
    times = {}
    for entry in json.loads(result.stdout)["benchmarks"]:
        if entry.get("aggregate_name", "median") != "median":
            continue
        name = entry["run_name"] if "run_name" in entry else entry["name"]
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[entry["time_unit"]]
        times[name] = entry["real_time"] * scale
    return times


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
        values = np.frombuffer(data, "<f8", rows * cols, offset).reshape(rows, cols)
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
        smoothing.append(np.frombuffer(data, "<f8", size * size, offset).reshape(size, size))
        offset += 8 * size * size
    return contour, smoothing


def best_ms(function, repeat):
    timer = timeit.Timer(function)
    number, _ = timer.autorange()
    return min(timer.repeat(repeat=repeat, number=number)) / number * 1e3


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
    parser.add_argument("--repeat", type=int, default=5)
    args = parser.parse_args()
    if not os.access(args.bench, os.X_OK):
        sys.exit(f"{args.bench} not found; build first (scripts/build.sh)")

    with tempfile.TemporaryDirectory() as folder:
        grid_file = os.path.join(folder, "grids.bin")
        ours = run_benchmark(args.bench, grid_file, args.repeat)
        contour, smoothing = read_grids(grid_file)

    rows = []
    for n in CONTOUR_COUNTS:
        reference = best_ms(lambda: contour_refresh(contour[:n]), args.repeat)
        rows.append((f"contour {n} x 100x100, 8 levels", ours.get(f"BM_ContourRefresh/{n}"), reference, "contourpy"))
    for index, grid in enumerate(smoothing):
        size = grid.shape[0]
        reference = best_ms(lambda: gaussian_filter(grid, sigma=1.5, truncate=3.0, mode="constant", cval=0.0),
                            args.repeat)
        rows.append((f"smooth {size}x{size}", ours.get(f"BM_BivariateSmoothing/{index}"), reference,
                     "gaussian_filter"))

    print(f"{'refresh':34} {'zorvane ms':>11} {'reference ms':>13} {'ratio':>7}  reference")
    for name, mine, reference, what in rows:
        mine_text = f"{mine:11.3f}" if mine is not None else f"{'-':>11}"
        ratio = f"{mine / reference:7.2f}" if mine is not None and reference > 0 else f"{'-':>7}"
        print(f"{name:34} {mine_text} {reference:13.3f} {ratio}  {what}")


if __name__ == "__main__":
    main()
