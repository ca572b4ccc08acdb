#!/usr/bin/env python3
"""The peer of the two-parameter graph's benchmark (bench_graph2p.cpp, BM_Graph2PRefresh): matplotlib's
hist2d of 1 000 000 events along a two-measurement progression (the same path and spread as the
benchmark's events) into one bin per pixel of a 560 x 480 data area, and imshow of the counts into a
canvas of that size, drawn with Agg.  Prints the median of the rounds in milliseconds, beside the
figure of the benchmark when its path is given (the aim: ours at least 10 times faster).

Needs the Debian package python3-matplotlib; run with /usr/bin/python3, by hand, not by CI.

Usage: reference_graph2p.py [--bench build/bench/zorvane_bench] [--rounds 5]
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
WIDTH, HEIGHT = 560, 480


def events():
    generator = np.random.default_rng(5)
    s = generator.uniform(0, 100, EVENTS)
    x = np.clip(20 + 0.6 * s + generator.normal(0, 3, EVENTS), 0, 99)
    y = np.clip(25 + 0.3 * s + 20 * np.sin(s / 100 * 3.14159) + generator.normal(0, 3, EVENTS), 0, 99)
    return x, y


def matplotlib_refresh(x, y):
    figure = plt.figure(figsize=(WIDTH / 100, HEIGHT / 100), dpi=100)
    axes = figure.add_axes([0, 0, 1, 1])
    counts, _, _, _ = axes.hist2d(x, y, bins=[WIDTH, HEIGHT], range=[[0, 100], [0, 100]])
    axes.imshow(counts.T, origin="lower", extent=[0, 100, 0, 100], aspect="auto")
    figure.canvas.draw()
    plt.close(figure)


def ours(bench):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    result = subprocess.run([bench, "--benchmark_filter=BM_Graph2PRefresh", "--benchmark_format=json"], env=env,
                            check=True, capture_output=True, text=True)
    return {entry["name"]: entry["ours_ms"] for entry in json.loads(result.stdout)["benchmarks"]}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bench")
    parser.add_argument("--rounds", type=int, default=5)
    arguments = parser.parse_args()
    x, y = events()
    times = []
    for _ in range(arguments.rounds):
        start = time.process_time()
        matplotlib_refresh(x, y)
        times.append((time.process_time() - start) * 1000)
    peer = statistics.median(times)
    print(f"matplotlib hist2d + imshow, {EVENTS} events: {peer:.1f} ms")
    if arguments.bench:
        for name, ms in ours(arguments.bench).items():
            print(f"{name}: {ms:.1f} ms, matplotlib / ours = {peer / ms:.1f}")


if __name__ == "__main__":
    main()
