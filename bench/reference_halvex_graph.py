#!/usr/bin/python3
"""matplotlib on the pies of BM_HalvexGraphRepaint: the same grid of pies with nested rings.

Reads the description the benchmark writes (JSON: the number of stage columns and degree rows,
and for every pie its column, row, relative diameter and slices, each slice a value and the
colours of its rings, outermost first), then times drawing them with the Agg backend into a
700 x 700 pixel figure: one axes per cell of the grid, each pie's rings as nested pie calls of
decreasing radius and wedge width, slice labels on the outer ring.  Prints the median seconds
of the runs.
"""
import json
import sys
import time

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402


def draw(meta):
    columns, rows = meta["columns"], meta["rows"]
    figure, axes = plt.subplots(rows, columns, figsize=(7, 7), dpi=100, squeeze=False)
    for ax in axes.flat:
        ax.set_axis_off()
    for pie in meta["pies"]:
        ax = axes[rows - 1 - pie["row"]][pie["column"]]
        radius = 0.5 * pie["diameter"]
        values = [s["value"] for s in pie["slices"]]
        depth = max(len(s["rings"]) for s in pie["slices"])
        for ring in range(depth):
            colours = [s["rings"][ring] if ring < len(s["rings"]) else "#ffffff" for s in pie["slices"]]
            r = radius * (1 - ring / depth)
            labels = [s["label"] for s in pie["slices"]] if ring == 0 else None
            ax.pie(values, radius=r, colors=colours, labels=labels, startangle=90, counterclock=False,
                   wedgeprops={"width": radius / depth, "edgecolor": "black", "linewidth": 0.5},
                   textprops={"fontsize": 6})
    figure.canvas.draw()
    plt.close(figure)


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        meta = json.load(f)
    times = []
    for _ in range(meta.get("repeats", 5)):
        start = time.perf_counter()
        draw(meta)
        times.append(time.perf_counter() - start)
    times.sort()
    print(times[len(times) // 2])


if __name__ == "__main__":
    main()
