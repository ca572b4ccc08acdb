#!/usr/bin/python3
"""numpy on the events of BM_HalvexEventPass: the same counts as the event pass.

Reads the description the benchmark writes (a JSON file naming raw little-endian arrays),
then times, inside this process, the whole per-event work: the cell type's rows selected, the
state rows of the state values, the stages of their positions, the limits gathered by state
row, the comparisons, the filters, the base-3 dot into the codes, np.bincount over
stage x 3^k + code (the active stage and, while "Total" is inactive, "Total"), and
np.unique(return_counts=True) over the codes.  Prints the median seconds of the runs and a
check sum of the counts, which the benchmark compares with its own.
"""
import json
import sys
import time

import numpy as np


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        meta = json.load(f)
    rows = meta["rows"]
    width = meta["width"]
    table = np.fromfile(meta["rows_file"], dtype=np.float32).reshape(rows, width)
    limits = np.fromfile(meta["limits_file"], dtype=np.float64).reshape(meta["resolution"], len(meta["columns"]), 2)
    columns = np.array(meta["columns"], dtype=np.int64)
    allow_low = np.array(meta["allow_low"], dtype=bool)
    allow_high = np.array(meta["allow_high"], dtype=bool)
    masks = np.array(meta["pass_masks"], dtype=np.int64)
    weights = np.array(meta["weights"], dtype=np.int64)
    spans = meta["spans"]
    stage_active = np.array(meta["stage_active"], dtype=bool)
    stages = len(meta["stage_active"])
    codes = meta["codes"]
    total = meta["total_stage"]
    total_active = meta["total_active"]
    resolution = meta["resolution"]

    def run():
        selected = table[table[:, meta["cell_type_column"]].astype(np.int32) == meta["cell_type_id"]]
        position = np.clip(selected[:, meta["state_column"]].astype(np.float64) * meta["state_to_row"], 0, resolution)
        state_row = np.minimum(position.astype(np.int64), resolution - 1)
        stage = np.zeros(len(selected), dtype=np.int64)
        for start, end, index in reversed(spans):
            stage[(position >= start) & (position < end)] = index
        active = stage_active[stage]
        keep = active | (not total_active)
        values = selected[:, columns].astype(np.float64)[keep]
        state_row = state_row[keep]
        stage = stage[keep]
        active = active[keep]
        low_limit = limits[state_row, :, 0]
        high_limit = limits[state_row, :, 1]
        low = (low_limit > values) & allow_low
        high = (values > high_limit) & allow_high & ~low
        digits = low.astype(np.int64) + 2 * high.astype(np.int64)
        passes = np.all((masks >> digits) & 1 == 1, axis=1)
        code = digits @ weights
        code[~passes] = 0
        index = stage[active] * codes + code[active]
        if not total_active:
            index = np.concatenate([index, total * codes + code])
        counts = np.bincount(index, minlength=stages * codes)
        np.unique(code, return_counts=True)
        return counts

    counts = run()
    times = []
    for _ in range(meta.get("repeats", 7)):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    times.sort()
    check = int(np.sum(counts.astype(np.uint64) * (np.arange(len(counts), dtype=np.uint64) + np.uint64(1))))
    print(times[len(times) // 2], check)


if __name__ == "__main__":
    main()
