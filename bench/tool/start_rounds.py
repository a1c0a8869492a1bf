#!/usr/bin/env python3
"""Paired rounds of two commands' start: each round runs both once, back to back, in an
order that alternates from round to round, and the figure is the median of the per-round
ratios of their wall times (as bench/support/paired_rounds.hpp does for code in-process).

Usage: start_rounds.py NAME PEER ROUNDS -- OURS... -- THEIRS...
Both commands run with their standard output and error on /dev/null; each must exit 0."""
import os
import statistics
import sys
import time


def split_commands(arguments):
    if arguments.count("--") != 2 or arguments[0] != "--":
        sys.exit("usage: start_rounds.py NAME PEER ROUNDS -- OURS... -- THEIRS...")
    second = arguments.index("--", 1)
    return arguments[1:second], arguments[second + 1:]


def seconds_of(command, null):
    started = time.perf_counter()
    pid = os.posix_spawn(command[0], command, os.environ,
                         file_actions=[(os.POSIX_SPAWN_DUP2, null, 1),
                                       (os.POSIX_SPAWN_DUP2, null, 2)])
    _, status = os.waitpid(pid, 0)
    took = time.perf_counter() - started
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{' '.join(command)}: exit status {os.waitstatus_to_exitcode(status)}")
    return took


def main():
    name, peer, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
    ours, theirs = split_commands(sys.argv[4:])
    null = os.open(os.devnull, os.O_WRONLY)
    ratios, mine_all, other_all = [], [], []
    for round_number in range(-5, rounds):  # five unrecorded rounds warm the caches
        if round_number % 2 == 0:
            mine = seconds_of(ours, null)
            other = seconds_of(theirs, null)
        else:
            other = seconds_of(theirs, null)
            mine = seconds_of(ours, null)
        if round_number >= 0:
            ratios.append(mine / other)
            mine_all.append(mine)
            other_all.append(other)
    print(f"{name}: {statistics.median(ratios):.2f}\u00d7 {peer} (median of {len(ratios)} "
          f"paired rounds, spread {min(ratios):.2f}\u2013{max(ratios):.2f})")
    print(f"# {name}: median {statistics.median(mine_all) * 1000:.2f} ms, {peer} "
          f"{statistics.median(other_all) * 1000:.2f} ms", file=sys.stderr)


if __name__ == "__main__":
    main()
