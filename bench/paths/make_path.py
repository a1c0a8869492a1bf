#!/usr/bin/env python3
"""Writes the benchmark's path: COMPONENTS components, a fixed mix of names, ".", ".."
and empty components, the same for every run."""
import random
import sys


def make_path(components: int) -> str:
    rng = random.Random(20261220)
    parts = []
    for _ in range(components):
        r = rng.random()
        if r < 0.60:
            parts.append("n%0*d" % (rng.randint(5, 11), rng.randrange(10**5)))
        elif r < 0.75:
            parts.append(".")
        elif r < 0.85:
            parts.append("..")
        else:
            parts.append("")
    return "/" + "/".join(parts)


if __name__ == "__main__":
    components = int(sys.argv[1])
    with open(sys.argv[2], "w") as out:
        out.write(make_path(components))
