#!/usr/bin/python3
"""numpy on the grid of BM_BestBeta: per measurement and VLog beta the same stages as the search.

Reads the description the benchmark writes (a JSON file naming raw little-endian float64 arrays:
the measurements' linear values, measurement after measurement, and the reference quantiles of
each), then times, inside this process, the whole grid: for each measurement and each of the
betas 1 + 19 j / 49, the values through the VLog transform (vectorised), those at or above the
threshold kept, np.histogram over the bounds, the counts smoothed by the Gaussian kernel of the
analysis (trimmed and renormalised at the ends, through np.convolve), the density, np.quantile at
(i + 1) / (bins + 1) with the density interpolated there (np.interp) for the quantile variances,
and the mean squared difference from the reference quantiles; the least difference names the
beta.  Prints the median seconds of the runs and the sum of the chosen betas, which the benchmark
compares with its own.
"""
import json
import math
import sys
import time

import numpy as np


def vlog(values, t):
    """The VLog transform of linear values: quantitated, then the curve scaled onto the axis."""
    q = values * t["quant_slope"] + t["quant_intercept"]
    y = np.abs(q)
    alpha = t["alpha"]
    beta = t["beta"]
    half = alpha / 2 + beta
    curve = np.log1p((y * (alpha + y) / (np.sqrt(y * (y + alpha) + beta * beta) + beta) + y) / half)
    top = math.log1p((t["max_quant"] * (alpha + t["max_quant"])
                      / (math.sqrt(t["max_quant"] * (t["max_quant"] + alpha) + beta * beta) + beta)
                      + t["max_quant"]) / half)
    return np.copysign(curve * (t["max_transform"] / top), q)


def smoothing_kernel(sd, num_sds):
    """The normal density integrated over each bin, out to num_sds standard deviations."""
    half = int(math.ceil(num_sds * sd))
    edges = [(k + 0.5) / sd for k in range(-half - 1, half + 1)]
    cdf = [0.5 * (1 + math.erf(e / math.sqrt(2))) for e in edges]
    return np.diff(np.array(cdf))


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        meta = json.load(f)
    measurements = meta["measurements"]
    events = meta["events"]
    bins = meta["bins"]
    values = np.fromfile(meta["values_file"], dtype=np.float64).reshape(measurements, events)
    targets = np.fromfile(meta["targets_file"], dtype=np.float64).reshape(measurements, bins)
    lo, hi = meta["low"], meta["high"]
    threshold = meta["threshold"]
    betas = 1 + 19.0 * np.arange(meta["steps"]) / (meta["steps"] - 1)
    kernel = smoothing_kernel(meta["smooth_sd"], meta["smooth_num_sds"])
    # The kernel's share inside the bins at each position, to renormalise at the ends.
    coverage = np.convolve(np.ones(bins), kernel, mode="same")
    centres = lo + (np.arange(bins) + 0.5) * (hi - lo) / bins
    fractions = (np.arange(bins) + 1) / (bins + 1)
    transform = dict(meta["transform"])

    def run():
        chosen = []
        for m in range(measurements):
            best = math.inf
            pick = 1.0
            for beta in betas:
                transform["beta"] = beta
                transformed = vlog(values[m], transform)
                kept = transformed[transformed >= threshold]
                if kept.size == 0:
                    continue
                counts, _ = np.histogram(kept, bins=bins, range=(lo, hi))
                smoothed = np.convolve(counts, kernel, mode="same") / coverage
                area = smoothed.sum() * (hi - lo) / bins
                if not area > 0:
                    continue
                density = smoothed / area
                quantiles = np.quantile(kept, fractions)
                # The quantile variances of the analysis' table (the unweighted comparison, as in
                # the search, does not read them).
                d = np.interp(quantiles, centres, density)
                with np.errstate(divide="ignore", invalid="ignore"):
                    np.where(d > 0, fractions * (1 - fractions) / (kept.size * d * d), 0.0)
                difference = np.mean((targets[m] - quantiles) ** 2)
                if 0 < difference < best:
                    best = difference
                    pick = beta
            chosen.append(pick)
        return chosen

    chosen = run()
    times = []
    for _ in range(meta.get("repeats", 5)):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    times.sort()
    print(times[len(times) // 2], sum(chosen))


if __name__ == "__main__":
    main()
