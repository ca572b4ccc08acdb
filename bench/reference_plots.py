#!/usr/bin/env python3
"""Times the two-parameter plot refresh of zorvane_bench (BM_PlotsRefresh: 1 000 000 events binned
into 512 x 512 and drawn as an image in the plots canvas's cache) beside two peers on the same two
columns, and prints them side by side:

  - matplotlib: hist2d (512 x 512 bins over the benchmark's range) and imshow of the counts into a
    512 x 512 pixel Agg canvas, drawn;
  - pyqtgraph: numpy.histogram2d and an ImageItem with a 256-entry lookup table rendered into a
    512 x 512 QImage.

The columns come from the benchmark itself: it writes them (float32, x then y, native order) to the
file named by ZORVANE_PLOTS_BENCH_COLUMNS.  The peers need the Debian packages python3-matplotlib
and python3-pyqtgraph (apt-get install python3-matplotlib python3-pyqtgraph; run with
/usr/bin/python3).  Run by hand, not by CI.

The sides run in interleaved rounds: each round runs the benchmark once and then times each peer,
so that both see the same load.  A side's figure is the median of its rounds; the ratio (peer /
Zorvane: how many times faster Zorvane is) is the median of the per-round ratios with its spread.
The aim is at least 10 against matplotlib.

With --graph-1p it times the one-parameter graph instead (BM_MeasurementGraph1PRefresh/0:
1 000 000 events of one column counted into 128 bins and drawn as the outline of a 512 x 256 data
area) beside matplotlib's hist (128 bins, a filled step outline) drawn into a 512 x 256 pixel Agg canvas.  The
column comes from the benchmark through ZORVANE_GRAPH1P_BENCH_COLUMN (float32, native order).  The
aim is again at least 10.

Usage: reference_plots.py [--bench build/bench/zorvane_bench] [--rounds 7] [--repeat 3] [--graph-1p]
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time
import timeit

try:
    import numpy as np
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
    import pyqtgraph as pg
    from pyqtgraph.Qt import QtGui, QtWidgets
except ImportError as error:
    sys.exit(f"reference_plots.py: {error}.  Install python3-matplotlib and python3-pyqtgraph "
             "(apt-get install python3-matplotlib python3-pyqtgraph) and run with /usr/bin/python3.")

BINS = 512
LOW, HIGH = 0.0, 1000.0


def run_benchmark(bench, columns_file, name="BM_PlotsRefresh", variable="ZORVANE_PLOTS_BENCH_COLUMNS"):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    if columns_file:
        env[variable] = columns_file
    command = [bench, f"--benchmark_filter={name}/", "--benchmark_format=json"]
    result = subprocess.run(command, env=env, check=True, capture_output=True, text=True)
    for entry in json.loads(result.stdout)["benchmarks"]:
        if entry["name"].startswith(name):
            return entry["ours_ms"]
    return None


def run_graph_1p_benchmark(bench, column_file):
    return run_benchmark(bench, column_file, "BM_MeasurementGraph1PRefresh/0", "ZORVANE_GRAPH1P_BENCH_COLUMN")


def matplotlib_hist(column, high):
    figure = plt.figure(figsize=(5.12, 2.56), dpi=100)
    axes = figure.add_axes([0, 0, 1, 1])
    axes.hist(column, bins=128, range=(0.0, high), histtype="stepfilled")
    figure.canvas.draw()
    plt.close(figure)


def graph_1p(args, rounds):
    with tempfile.TemporaryDirectory() as folder:
        column_file = os.path.join(folder, "column.bin")
        first = run_graph_1p_benchmark(args.bench, column_file)
        column = np.fromfile(column_file, dtype=np.float32)
    high = float(np.max(column))
    ours = []
    theirs = []
    for index in range(rounds):
        ours.append(first if index == 0 else run_graph_1p_benchmark(args.bench, None))
        theirs.append(median_ms(lambda: matplotlib_hist(column, high), args.repeat))
    mine = statistics.median(t for t in ours if t)
    ratios = [b / a for a, b in zip(ours, theirs) if a]
    print(f"{column.size} events into 128 bins: zorvane {mine:.2f} ms")
    print(f"{'peer':30} {'peer ms':>9} {'peer/zorvane':>13} {'spread':>13}")
    spread = f"{min(ratios):.1f}-{max(ratios):.1f}"
    print(f"{'matplotlib hist':30} {statistics.median(theirs):9.2f} {statistics.median(ratios):13.1f} {spread:>13}")


def read_columns(path):
    values = np.fromfile(path, dtype=np.float32)
    half = values.size // 2
    return np.ascontiguousarray(values[:half]), np.ascontiguousarray(values[half:])


def median_ms(function, repeat):
    timer = timeit.Timer(function, timer=time.process_time)
    number, _ = timer.autorange()
    return statistics.median(timer.repeat(repeat=repeat, number=number)) / number * 1e3


def matplotlib_refresh(x, y):
    figure = plt.figure(figsize=(5.12, 5.12), dpi=100)
    axes = figure.add_axes([0, 0, 1, 1])
    counts, _, _, _ = axes.hist2d(x, y, bins=BINS, range=[[LOW, HIGH], [LOW, HIGH]])
    axes.imshow(counts.T, origin="lower", extent=[LOW, HIGH, LOW, HIGH], aspect="auto")
    figure.canvas.draw()
    plt.close(figure)


class PyqtgraphRefresh:
    def __init__(self):
        self.app = QtWidgets.QApplication.instance() or QtWidgets.QApplication([])
        self.lut = np.array([[i, 255 - i, 128, 255] for i in range(256)], dtype=np.ubyte)

    def __call__(self, x, y):
        counts, _, _ = np.histogram2d(x, y, bins=BINS, range=[[LOW, HIGH], [LOW, HIGH]])
        item = pg.ImageItem(counts)
        item.setLookupTable(self.lut)
        image = QtGui.QImage(BINS, BINS, QtGui.QImage.Format.Format_ARGB32_Premultiplied)
        painter = QtGui.QPainter(image)
        item.paint(painter, None, None)
        painter.end()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bench", default=os.path.join(here, "..", "build", "bench", "zorvane_bench"))
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--graph-1p", action="store_true", help="time the one-parameter graph instead")
    args = parser.parse_args()
    if not os.access(args.bench, os.X_OK):
        sys.exit(f"{args.bench} not found; build the zorvane_bench target first")
    rounds = max(args.rounds, 7)
    if args.graph_1p:
        graph_1p(args, rounds)
        return

    with tempfile.TemporaryDirectory() as folder:
        columns_file = os.path.join(folder, "columns.bin")
        first = run_benchmark(args.bench, columns_file)
        x, y = read_columns(columns_file)

    qtg = PyqtgraphRefresh()
    peers = [("matplotlib hist2d + imshow", lambda: matplotlib_refresh(x, y)),
             ("pyqtgraph ImageItem", lambda: qtg(x, y))]
    ours = []
    theirs = {name: [] for name, _ in peers}
    for index in range(rounds):
        ours.append(first if index == 0 else run_benchmark(args.bench, None))
        for name, peer in peers:
            theirs[name].append(median_ms(peer, args.repeat))

    mine = statistics.median(t for t in ours if t)
    print(f"{x.size} events into {BINS} x {BINS}: zorvane {mine:.2f} ms")
    print(f"{'peer':30} {'peer ms':>9} {'peer/zorvane':>13} {'spread':>13}")
    for name, _ in peers:
        ratios = [b / a for a, b in zip(ours, theirs[name]) if a]
        spread = f"{min(ratios):.1f}-{max(ratios):.1f}"
        print(f"{name:30} {statistics.median(theirs[name]):9.2f} {statistics.median(ratios):13.1f} {spread:>13}")


if __name__ == "__main__":
    main()
