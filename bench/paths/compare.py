#!/usr/bin/env python3
"""Paired rounds of path normalisation: each round times bench_paths on a path and
os.path.normpath on the same path in this process, in alternating order, and the figure
is the median of the per-round ratios.

    compare.py BENCH_PATHS PATH_100K PATH_1M [ROUNDS]
"""
import os
import statistics
import subprocess
import sys
import timeit

CALLS = 20


def ours(binary, path_file):
    out = subprocess.run([binary, path_file, str(CALLS)], check=True,
                         capture_output=True, text=True).stdout
    return float(out)


def normpath(path):
    return timeit.timeit(lambda: os.path.normpath(path), number=CALLS) / CALLS


def report(name, peer, ratios):
    print("%s: %.2f\u00d7 %s (median of %d paired rounds, spread %.2f\u2013%.2f)"
          % (name, statistics.median(ratios), peer, len(ratios), min(ratios), max(ratios)))


def main():
    binary, small_file, large_file = sys.argv[1:4]
    rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 9
    with open(small_file) as f:
        small = f.read()
    peer_ratios, linear_ratios = [], []
    for round_number in range(-1, rounds):  # round -1 warms up
        if round_number % 2 == 0:
            mine, theirs = ours(binary, small_file), normpath(small)
        else:
            theirs, mine = normpath(small), ours(binary, small_file)
        large = ours(binary, large_file)
        if round_number >= 0:
            peer_ratios.append(mine / theirs)
            linear_ratios.append(large / mine)
    report("normalize-700k", "os.path.normpath", peer_ratios)
    report("normalize-linear", "normalize-700k for 10\u00d7 the components", linear_ratios)


if __name__ == "__main__":
    main()
