# The Rtsne reference of the map harness (bench/tsne_harness).
# Arguments: input file (rows x cols float32, row-major), rows, cols, output file (rows x 2 float64,
# row-major), threads, and the number of iterations (1000 when left out).  Prints Rtsne's own phase lines and "total <seconds>".
args <- commandArgs(trailingOnly = TRUE)
input <- args[1]
rows <- as.integer(args[2])
cols <- as.integer(args[3])
output <- args[4]
threads <- as.integer(args[5])
iterations <- if (length(args) >= 6) as.integer(args[6]) else 1000L
suppressPackageStartupMessages(library(Rtsne))
con <- file(input, "rb")
x <- matrix(readBin(con, "numeric", n = rows * cols, size = 4, endian = "little"), ncol = cols, byrow = TRUE)
close(con)
set.seed(42)
start <- proc.time()[["elapsed"]]
fit <- Rtsne(x, dims = 2, pca = FALSE, normalize = FALSE, perplexity = 30, theta = 0.5, max_iter = iterations,
             num_threads = threads, check_duplicates = FALSE, verbose = TRUE)
total <- proc.time()[["elapsed"]] - start
con <- file(output, "wb")
writeBin(as.vector(t(fit$Y)), con, size = 8, endian = "little")
close(con)
cat(sprintf("total %.6f\n", total))
