#!/bin/sh
# Interleaved rounds of two bench builds on one pinned core: old, new, old, new... Prints
# each round's compile line of the chosen shape. Usage: scripts/bench-ab.sh OLD NEW ROUNDS SHAPE [CPU]
set -eu
old=$1 new=$2 rounds=$3 shape=$4 cpu=${5:-3}
for r in $(seq "$rounds"); do
    for side in old new; do
        eval "bin=\$$side"
        line=$(taskset -c "$cpu" "$bin" --size-mb 20 --reps 5 --shape "$shape" --compile-only | grep 'compile only')
        echo "$side $line  load $(cut -d' ' -f1 /proc/loadavg)"
    done
done
