#!/usr/bin/env python3
"""Times the radial plot paint of zorvane_bench (BM_RadialPlotPaint: eight cell types with four
profile bands of five points, four stages and two levels of three statistics, about 600 sections,
painted into 1200 x 1200 pixels) beside matplotlib drawing the same rings: one wedge per cell type,
stage and statistic, an arc and two radial edges for each, the grey profile bands as polygons and
one rotated label per segment, on an Agg canvas of 1200 x 1200 pixels, drawn.

Needs the Debian package python3-matplotlib (run with /usr/bin/python3).  Run by hand, not by CI.

The sides run in interleaved rounds; a side's figure is the median of its rounds and the ratio
(matplotlib / Zorvane) the median of the per-round ratios.  The aim is at least 10.

Usage: reference_radial.py [--bench build/bench/zorvane_bench] [--rounds 5]
"""

import argparse
import json
import math
import statistics
import subprocess
import sys
import time

try:
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    from matplotlib.patches import Arc, Polygon, Wedge
except ImportError as error:
    sys.exit(f"matplotlib is missing ({error}): apt-get install python3-matplotlib")

CELL_TYPES, PROFILES, POINTS, STAGES = 8, 4, 5, 4


def rings():
    """(start %, span %, inner radius, outer radius, label) of every drawn segment, and the band
    polygons, laid out as the plot's proportional mode does."""
    segments, bands = [], []
    share = 100.0 / CELL_TYPES
    depth = PROFILES * 30
    for c in range(CELL_TYPES):
        s = c * share
        segments.append((s, share, 75, 75 + 55 + depth, f"Type {c + 1}"))
        for p in range(PROFILES):
            outer = 75 + depth - 30 * p
            mid = outer - 15
            pts = [(s + share * 25 * i / 100, 30 * (20 + 15 * ((i + p) % 5)) / 200) for i in range(POINTS)]
            for (a0, h0), (a1, h1) in zip(pts, pts[1:]):
                n = max(1, int(a1 - a0) - 1)
                edge = [(a0 + j * (a1 - a0) / n, mid + h0 + j * (h1 - h0) / n) for j in range(n + 1)]
                edge += [(a0 + j * (a1 - a0) / n, mid - h0 - j * (h1 - h0) / n) for j in range(n, -1, -1)]
                bands.append(edge)
        r0 = 75 + 55 + depth
        for st in range(STAGES):
            a = s + st * share / STAGES
            segments.append((a, share / STAGES, r0, r0 + 25, f"Stage {st + 1}"))
            for k in range(3):
                b = a + k * share / STAGES / 3
                segments.append((b, share / STAGES / 3, r0 + 25, r0 + 40, "AB"[k % 2]))
                for m in range(3):
                    segments.append((b + m * share / STAGES / 9, share / STAGES / 9, r0 + 40, r0 + 55, "C"))
    return segments, bands


def to_xy(percent, radius):
    angle = percent * 2 * math.pi / 100 - math.pi / 2
    return 600 + radius * math.cos(angle), 600 - radius * math.sin(angle)


def matplotlib_seconds(segments, bands):
    start = time.process_time()
    figure = plt.figure(figsize=(12, 12), dpi=100)
    axes = figure.add_axes([0, 0, 1, 1])
    axes.set_xlim(0, 1200)
    axes.set_ylim(0, 1200)
    axes.axis("off")
    for s, span, r0, r1, label in segments:
        theta1, theta2 = 90 - (s + span) * 3.6, 90 - s * 3.6
        axes.add_patch(Wedge((600, 600), r1, theta1, theta2, width=r1 - r0, fill=False, linewidth=1))
        axes.add_patch(Arc((600, 600), 2 * r0, 2 * r0, theta1=theta1, theta2=theta2, linewidth=1))
        x, y = to_xy(s + span / 2, (r0 + r1) / 2)
        axes.text(x, y, label, rotation=-(s + span / 2) * 3.6, ha="center", va="center", fontsize=8)
    for edge in bands:
        axes.add_patch(Polygon([to_xy(a, r) for a, r in edge], closed=True, facecolor="#c0c0c0", edgecolor="black"))
    figure.canvas.draw()
    plt.close(figure)
    return time.process_time() - start


def zorvane_ms(bench):
    output = subprocess.run([bench, "--benchmark_filter=BM_RadialPlotPaint", "--benchmark_format=json"],
                            check=True, capture_output=True, text=True).stdout
    return json.loads(output)["benchmarks"][0]["ours_ms"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bench", default="build/bench/zorvane_bench")
    parser.add_argument("--rounds", type=int, default=5)
    options = parser.parse_args()
    data = rings()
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
