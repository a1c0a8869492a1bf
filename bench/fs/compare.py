#!/usr/bin/env python3
"""Times copyPath against cp -a and deletePath against rm -rf, side by side.

Usage: compare.py TOOL SOURCE_TREE WORK_DIR [PAIRS]
Cases: the tree (copy and delete), and a 4 GiB sparse file holding 1 MiB of data (copy).
Each case runs in paired rounds: ours and the peer back to back, in alternating order,
under the same load on the disk, after one warm-up round that is not counted. The page
cache is warm and dirty data is flushed before every timed step. For each case the
ratio ours/peer of every pair is taken, and the median of those ratios is printed with
their spread (lowest to highest), as
    NAME: R× PEER (median of N paired rounds, spread A–B)
followed by the median times."""
import os
import statistics
import subprocess
import sys
import time

tool, source, work = sys.argv[1], sys.argv[2], sys.argv[3]
pairs = int(sys.argv[4]) if len(sys.argv) > 4 else 9
if pairs < 7:
    sys.exit("at least 7 paired rounds")


def timed(argv):
    subprocess.run(["sync"], check=True)
    start = time.perf_counter()
    subprocess.run(argv, check=True)
    return time.perf_counter() - start


def make_sparse(path):
    """4 GiB with 1 MiB of data: 256 KiB at the start, 512 KiB at 2 GiB, 256 KiB at 3 GiB."""
    kib, gib = 1024, 1024 ** 3
    fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
    for offset, size in ((0, 256 * kib), (2 * gib, 512 * kib), (3 * gib, 256 * kib)):
        os.pwrite(fd, os.urandom(size), offset)
    os.ftruncate(fd, 4 * gib)
    os.close(fd)


def allocated(path):
    return os.lstat(path).st_blocks * 512


def run_pairs(ours_step, peer_step, cleanup):
    """Returns the (ours, peer) times of each counted round."""
    times = []
    for r in range(pairs + 1):
        steps = [("ours", ours_step), ("peer", peer_step)]
        if r % 2:
            steps.reverse()
        t = {}
        for name, step in steps:
            t[name] = step()
        cleanup()
        if r > 0:  # round 0 warms the cache and the tools
            times.append((t["ours"], t["peer"]))
    return times


def report(name, peer, times):
    ratios = [a / b for a, b in times]
    print("%s: %.2f× %s (median of %d paired rounds, spread %.2f–%.2f)"
          % (name, statistics.median(ratios), peer, len(ratios), min(ratios), max(ratios)))
    print("#   median times: ours %.4f s, %s %.4f s"
          % (statistics.median(a for a, _ in times), peer, statistics.median(b for _, b in times)))


ours_copy, peer_copy = os.path.join(work, "ours"), os.path.join(work, "peer")


def remove_copies():
    subprocess.run(["rm", "-rf", ours_copy, peer_copy], check=True)


# The tree: copy, then delete of those copies, each pair timed.
copy_times, delete_times = [], []
for r in range(pairs + 1):
    steps = [("ours", [tool, "copy", ours_copy, source]), ("peer", ["cp", "-a", source, peer_copy])]
    if r % 2:
        steps.reverse()
    t = {name: timed(argv) for name, argv in steps}
    steps = [("ours", [tool, "delete", ours_copy]), ("peer", ["rm", "-rf", peer_copy])]
    if r % 2:
        steps.reverse()
    d = {name: timed(argv) for name, argv in steps}
    if r > 0:
        copy_times.append((t["ours"], t["peer"]))
        delete_times.append((d["ours"], d["peer"]))
report("copy-tree", "cp -a", copy_times)
report("delete-tree", "rm -rf", delete_times)

# The sparse file.
sparse = os.path.join(work, "sparse")
make_sparse(sparse)
sparse_times = run_pairs(lambda: timed([tool, "copy", ours_copy, sparse]),
                         lambda: timed(["cp", "-a", sparse, peer_copy]), remove_copies)
report("copy-sparse-4GiB", "cp -a", sparse_times)
subprocess.run([tool, "copy", ours_copy, sparse], check=True)
print("#   allocated: source %d KiB, copyPath's copy %d KiB"
      % (allocated(sparse) // 1024, allocated(ours_copy) // 1024))
remove_copies()
