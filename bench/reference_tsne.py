"""The scikit-learn reference of the map harness (bench/tsne_harness).

Arguments: input file (rows x cols float32, row-major), rows, cols, output file (rows x 2 float64,
row-major).  The thread count comes from OMP_NUM_THREADS (set by the harness).  Prints
scikit-learn's own progress lines and "total <seconds>".
"""
import os
import sys
import time

import numpy as np
from sklearn.manifold import TSNE


def main():
    path, rows, cols, output = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    x = np.fromfile(path, dtype="<f4").reshape(rows, cols)
    threads = int(os.environ.get("OMP_NUM_THREADS", "1"))
    start = time.perf_counter()
    y = TSNE(n_components=2, perplexity=30.0, learning_rate=200.0, n_iter=1000, init="random",
             method="barnes_hut", angle=0.5, random_state=42, n_jobs=threads, verbose=1).fit_transform(x)
    total = time.perf_counter() - start
    y.astype("<f8").tofile(output)
    print("total %.6f" % total, flush=True)


if __name__ == "__main__":
    main()
