#!/usr/bin/env python3
"""Peers of the one-parameter graph benchmark (bench_graph1p.cpp) on the same events.

The benchmark writes graph1p_events.bin beside itself: 1 000 000 pairs of 32-bit floats (the
measurement's transformed value, the event's cell-type identifier).  For 100 and 1000 bins over
0 .. 100 this times, as the benchmark's refresh does, two histograms (identifier 0 and the cell
type's) and their drawing into a picture of the graph's size:
  - matplotlib: numpy.histogram of each population and Axes.stairs with a fill, canvas drawn (Agg);
  - pyqtgraph: numpy.histogram and a PlotDataItem with stepMode and fillLevel, rendered to a QImage.
Prints the median milliseconds of each.  Needs numpy, and matplotlib or pyqtgraph for each peer.
"""
import os
import statistics
import sys
import time

import numpy as np

REPEAT = 9


def median_ms(function):
    function()
    times = []
    for _ in range(REPEAT):
        start = time.process_time()
        function()
        times.append((time.process_time() - start) * 1e3)
    return statistics.median(times)


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join("build", "bench", "graph1p_events.bin")
    pairs = np.fromfile(path, dtype=np.float32).reshape(-1, 2)
    values, ids = pairs[:, 0], pairs[:, 1]
    cell_type = float(np.max(ids))
    populations = [values[ids == 0.0], values[ids == cell_type]]
    for bins in (100, 1000):
        try:
            import matplotlib
            matplotlib.use("Agg")
            import matplotlib.pyplot as plt
            figure, axes = plt.subplots(figsize=(6.2, 4.0), dpi=100)

            def matplotlib_refresh():
                axes.clear()
                for population in populations:
                    counts, edges = np.histogram(population, bins=bins, range=(0.0, 100.0))
                    axes.stairs(counts, edges, fill=True, alpha=0.6)
                figure.canvas.draw()

            print(f"matplotlib histogram + stairs, {bins} bins: {median_ms(matplotlib_refresh):.2f} ms")
        except ImportError:
            print("matplotlib: not installed")
        try:
            import pyqtgraph as pg
            from pyqtgraph.Qt import QtGui
            app = pg.mkQApp()
            plot = pg.PlotWidget()
            plot.resize(620, 400)
            image = QtGui.QImage(620, 400, QtGui.QImage.Format.Format_ARGB32_Premultiplied)

            def pyqtgraph_refresh():
                plot.clear()
                for population in populations:
                    counts, edges = np.histogram(population, bins=bins, range=(0.0, 100.0))
                    plot.plot(edges, counts, stepMode="center", fillLevel=0, brush=(40, 90, 200, 153))
                painter = QtGui.QPainter(image)
                plot.render(painter)
                painter.end()
                app.processEvents()

            print(f"pyqtgraph histogram + PlotDataItem, {bins} bins: {median_ms(pyqtgraph_refresh):.2f} ms")
        except ImportError:
            print("pyqtgraph: not installed")


if __name__ == "__main__":
    main()
