#!/usr/bin/env python3
"""Times os.path.normpath on the path in FILE; prints the best time per call in seconds."""
import os
import sys
import timeit

with open(sys.argv[1]) as f:
    path = f.read()
calls = int(sys.argv[2]) if len(sys.argv) > 2 else 20
best = min(timeit.repeat(lambda: os.path.normpath(path), number=calls, repeat=7)) / calls
print("%.9f" % best)
