#!/usr/bin/env python3
"""The peers of the map graph's benchmark (bench_map_graph.cpp, BM_MapGraphRefresh): the same synthetic
map of 1 000 000 events (eight round blobs of standard deviation 2.5 whose centres lie on a circle of
radius 18, event i in blob 8 i / n, as MapGraphBench.h makes them) binned by numpy's histogram2d into
100 x 100 cells over the map's axis range, and matplotlib's scatter of the 1 000 000 dots, each
coloured from the count of its cell, on a 560 x 480 Agg canvas.  Prints the medians of the rounds in
milliseconds of processor time and, when the benchmark's path is given, its figures beside them
(the aims: ours at least 2 times faster than numpy's binning alone and 50 times faster than the
scatter).

Needs the Debian packages python3-numpy and python3-matplotlib; run with /usr/bin/python3, by hand,
not by CI.

Usage: reference_map_dots.py [--bench build/bench/zorvane_bench] [--rounds 5]
"""

import argparse
import json
import os
import statistics
import subprocess
import time

import numpy as np
import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt

EVENTS = 1000000
BLOBS = 8
RADIUS = 18.0
SPREAD = 2.5
WIDTH, HEIGHT = 560, 480
MARGIN = 1.1  # the map's default axis margin of 10 %


def map_events():
    generator = np.random.default_rng(8)
    blob = (np.arange(EVENTS, dtype=np.int64) * BLOBS) // EVENTS
    angle = 2 * np.pi * blob / BLOBS
    x = RADIUS * np.cos(angle) + generator.normal(0, SPREAD, EVENTS)
    y = RADIUS * np.sin(angle) + generator.normal(0, SPREAD, EVENTS)
    return x.astype(np.float32), y.astype(np.float32)


def axis_range(values):
    return [min(-10.0, MARGIN * float(values.min())), max(10.0, MARGIN * float(values.max()))]


def histogram(x, y, ranges):
    counts, _, _ = np.histogram2d(x, y, bins=[100, 100], range=ranges)
    return counts


def scatter(x, y, ranges, counts):
    cx = np.clip(((x - ranges[0][0]) / (ranges[0][1] - ranges[0][0]) * 100).astype(np.int64), 0, 99)
    cy = np.clip(((y - ranges[1][0]) / (ranges[1][1] - ranges[1][0]) * 100).astype(np.int64), 0, 99)
    figure = plt.figure(figsize=(WIDTH / 100, HEIGHT / 100), dpi=100)
    axes = figure.add_axes([0, 0, 1, 1])
    axes.scatter(x, y, s=1, c=counts[cx, cy], marker=",", linewidths=0)
    axes.set_xlim(ranges[0])
    axes.set_ylim(ranges[1])
    figure.canvas.draw()
    plt.close(figure)


def median_ms(work, rounds):
    times = []
    for _ in range(rounds):
        start = time.process_time()
        work()
        times.append((time.process_time() - start) * 1000)
    return statistics.median(times)


def ours(bench):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    result = subprocess.run([bench, "--benchmark_filter=BM_MapGraphRefresh", "--benchmark_format=json"], env=env,
                            check=True, capture_output=True, text=True)
    return {entry["name"]: entry["ours_ms"] for entry in json.loads(result.stdout)["benchmarks"]}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bench")
    parser.add_argument("--rounds", type=int, default=5)
    arguments = parser.parse_args()
    x, y = map_events()
    ranges = [axis_range(x), axis_range(y)]
    binning = median_ms(lambda: histogram(x, y, ranges), arguments.rounds)
    counts = histogram(x, y, ranges)
    drawing = median_ms(lambda: scatter(x, y, ranges, counts), max(1, min(arguments.rounds, 3)))
    print(f"numpy histogram2d, {EVENTS} events into 100 x 100: {binning:.1f} ms")
    print(f"matplotlib scatter, {EVENTS} dots on {WIDTH} x {HEIGHT} Agg: {drawing:.1f} ms")
    if arguments.bench:
        for name, ms in ours(arguments.bench).items():
            print(f"{name}: {ms:.1f} ms, histogram2d / ours = {binning / ms:.1f} (aim 2), "
                  f"scatter / ours = {drawing / ms:.1f} (aim 50)")


if __name__ == "__main__":
    main()
