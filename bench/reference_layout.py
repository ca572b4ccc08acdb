#!/usr/bin/env python3
"""Times force-directed layouts of the summary map's benchmark trees (BM_SummaryMapForces of
zorvane_bench: a root, cell types, three stages each and two leaves per stage; 101, 1 001 and
3 001 nodes) for 50 iterations: networkx's spring_layout(G, iterations=50, threshold=0), igraph's
layout_fruchterman_reingold(niter=50) with grid "nogrid" (exact, every pair, the same work as ours)
and with its default grid (approximate, printed for information only), and prints them beside the
benchmark's own figures (ours and the plain scalar loop).

Needs the Debian packages python3-networkx and python3-igraph (run with /usr/bin/python3).  Run by
hand, not by CI.  Times are the process's processor time; a side's figure is the median of its
rounds.  Aims: ours faster than igraph's exact layout at every size, at least 10 times faster than
networkx at 101 nodes and 30 times at 1 001 and 3 001.

Usage: reference_layout.py [--bench build/bench/zorvane_bench] [--rounds 5]
"""

import argparse
import json
import statistics
import subprocess
import sys
import time

try:
    import networkx as nx
except ImportError as error:
    sys.exit(f"networkx is missing ({error}): apt-get install python3-networkx")
try:
    import igraph
except ImportError as error:
    sys.exit(f"igraph is missing ({error}): apt-get install python3-igraph")

SIZES = (101, 1001, 3001)
ITERATIONS = 50


def tree_edges(nodes):
    """The edges of the benchmark's tree of that many nodes, in its node order."""
    edges = []
    cell_types = (nodes - 1) // 10
    index = 1
    for _ in range(cell_types):
        cell = index
        edges.append((0, cell))
        index += 1
        for _ in range(3):
            stage = index
            edges.append((cell, stage))
            index += 1
            for _ in range(2):
                edges.append((stage, index))
                index += 1
    return edges


def timed(work, rounds):
    times = []
    for _ in range(rounds):
        start = time.process_time()
        work()
        times.append(time.process_time() - start)
    return statistics.median(times) * 1000.0


def bench_figures(bench):
    """Ours and the plain loop in ms per call, by size, from the benchmark's JSON output."""
    try:
        out = subprocess.run([bench, "--benchmark_filter=BM_SummaryMapForces", "--benchmark_format=json"],
                             check=True, capture_output=True, text=True).stdout
    except (OSError, subprocess.CalledProcessError) as error:
        print(f"(the benchmark did not run: {error})")
        return {}
    figures = {}
    for entry in json.loads(out).get("benchmarks", []):
        size = int(entry["name"].split("/")[1])
        figures[size] = (entry.get("ours_ms", 0.0), entry.get("ref_ms", 0.0))
    return figures


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bench", default="build/bench/zorvane_bench")
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()

    ours = bench_figures(args.bench)
    print(f"{'nodes':>6} {'ours ms':>10} {'plain ms':>10} {'networkx ms':>12} {'igraph exact':>13} "
          f"{'igraph grid':>12} {'nx/ours':>8} {'igraph/ours':>12}")
    for size in SIZES:
        edges = tree_edges(size)
        graph = nx.Graph()
        graph.add_nodes_from(range(size))
        graph.add_edges_from(edges)
        tree = igraph.Graph(n=size, edges=edges)
        rounds = args.rounds if size < 3001 else max(1, args.rounds // 2)
        networkx_ms = timed(lambda: nx.spring_layout(graph, iterations=ITERATIONS, threshold=0, seed=1), rounds)
        exact_ms = timed(lambda: tree.layout_fruchterman_reingold(niter=ITERATIONS, grid="nogrid"), rounds)
        grid_ms = timed(lambda: tree.layout_fruchterman_reingold(niter=ITERATIONS), rounds)
        our_ms, plain_ms = ours.get(size, (0.0, 0.0))
        nx_ratio = networkx_ms / our_ms if our_ms > 0 else float("nan")
        ig_ratio = exact_ms / our_ms if our_ms > 0 else float("nan")
        print(f"{size:>6} {our_ms:>10.2f} {plain_ms:>10.2f} {networkx_ms:>12.2f} {exact_ms:>13.2f} "
              f"{grid_ms:>12.2f} {nx_ratio:>8.1f} {ig_ratio:>12.2f}")


if __name__ == "__main__":
    main()
