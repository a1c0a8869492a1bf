#!/usr/bin/env python3
"""Times copyPath against cp -a and deletePath against rm -rf on one tree, side by side.

Usage: compare.py TOOL SOURCE_TREE WORK_DIR [ROUNDS]
Each round copies the tree with both (in alternating order), then deletes both copies;
the page cache is warm and dirty data is flushed before every timed step. Each ratio
is the median over the rounds of the ratio within a round, where both ran back to back
under the same load on the disk; the median and fastest times are printed as well."""
import os
import statistics
import subprocess
import sys
import time

tool, source, work = sys.argv[1], sys.argv[2], sys.argv[3]
rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 7


def timed(argv):
    subprocess.run(["sync"], check=True)
    start = time.perf_counter()
    subprocess.run(argv, check=True)
    return time.perf_counter() - start


times = {"copy": [], "cp": [], "delete": [], "rm": []}
# Warm the page cache with the source and the tools.
subprocess.run(["cp", "-a", source, os.path.join(work, "warm")], check=True)
subprocess.run([tool, "delete", os.path.join(work, "warm")], check=True)
for r in range(rounds):
    ours, peer = os.path.join(work, "ours"), os.path.join(work, "peer")
    steps = [("copy", [tool, "copy", ours, source]), ("cp", ["cp", "-a", source, peer])]
    if r % 2:
        steps.reverse()
    for name, argv in steps:
        times[name].append(timed(argv))
    steps = [("delete", [tool, "delete", ours]), ("rm", ["rm", "-rf", peer])]
    if r % 2:
        steps.reverse()
    for name, argv in steps:
        times[name].append(timed(argv))

m = {k: statistics.median(v) for k, v in times.items()}
print("# median of %d rounds: copyPath %.3f s, cp -a %.3f s; deletePath %.3f s, rm -rf %.3f s"
      % (rounds, m["copy"], m["cp"], m["delete"], m["rm"]))
m = {k: min(v) for k, v in times.items()}
print("# fastest round: copyPath %.3f s, cp -a %.3f s; deletePath %.3f s, rm -rf %.3f s"
      % (m["copy"], m["cp"], m["delete"], m["rm"]))


def paired(ours, peer):
    return statistics.median(a / b for a, b in zip(times[ours], times[peer]))


print("copy-tree: %.2fx cp -a (target <= 1.0)" % paired("copy", "cp"))
print("delete-tree: %.2fx rm -rf (target <= 1.0)" % paired("delete", "rm"))
