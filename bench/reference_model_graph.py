#!/usr/bin/env python3
"""Times the model graph refresh of zorvane_bench (BM_ModelGraphRefresh: 1 000 000 events, the
cell type's state and chi columns binned into 100 x 100 and the heat map resampled to 600 x 400)
beside matplotlib on events of the same shape: hist2d of the cell type's two columns over 100 x 100
bins and imshow of the counts into a 600 x 400 pixel Agg canvas, drawn.

Needs the Debian package python3-matplotlib (run with /usr/bin/python3).  Run by hand, not by CI.

The sides run in interleaved rounds: each round runs the benchmark once and then times matplotlib,
so that both see the same load.  A side's figure is the median of its rounds; the ratio (matplotlib
/ Zorvane: how many times faster Zorvane is) is the median of the per-round ratios.  The aim is at
least 10.

Usage: reference_model_graph.py [--bench build/bench/zorvane_bench] [--rounds 5]
"""

import argparse
import json
import statistics
import subprocess
import sys
import time

try:
    import numpy as np
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
except ImportError as error:
    sys.exit(f"matplotlib is missing ({error}): apt-get install python3-matplotlib")

EVENTS = 1_000_000


def events():
    """Three cell types; state uniform over 0 .. 100, chi the root of a chi-square with three
    degrees of freedom times 5, with a bump at states 60 .. 70 (as the benchmark makes them)."""
    rng = np.random.default_rng(17)
    ids = np.arange(EVENTS) % 3 + 1
    state = rng.uniform(0, 100, EVENTS).astype(np.float32)
    chi = (np.sqrt(rng.chisquare(3, EVENTS)) * 5 + np.where((state > 60) & (state < 70), 6, 0)).astype(np.float32)
    return ids, state, chi


def matplotlib_seconds(ids, state, chi):
    start = time.process_time()
    own = ids == 2
    figure = plt.figure(figsize=(6, 4), dpi=100)
    axes = figure.add_axes([0, 0, 1, 1])
    counts, _, _, _ = axes.hist2d(state[own], chi[own], bins=100, range=[[0, 100], [0, 101]])
    axes.imshow(counts.T, origin="lower", extent=(0, 100, 0, 101), aspect="auto", interpolation="bilinear")
    figure.canvas.draw()
    plt.close(figure)
    return time.process_time() - start


def zorvane_ms(bench):
    output = subprocess.run([bench, "--benchmark_filter=BM_ModelGraphRefresh", "--benchmark_format=json"],
                            check=True, capture_output=True, text=True).stdout
    return json.loads(output)["benchmarks"][0]["ours_ms"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bench", default="build/bench/zorvane_bench")
    parser.add_argument("--rounds", type=int, default=5)
    options = parser.parse_args()
    data = events()
    ours, peer, ratios = [], [], []
    for _ in range(options.rounds):
        a = zorvane_ms(options.bench)
        b = matplotlib_seconds(*data) * 1000
        ours.append(a)
        peer.append(b)
        ratios.append(b / a)
    print(f"zorvane_ms {statistics.median(ours):.2f}  matplotlib_ms {statistics.median(peer):.2f}  "
          f"ratio {statistics.median(ratios):.1f} (min {min(ratios):.1f}, max {max(ratios):.1f})  aim 10")


if __name__ == "__main__":
    main()
