#!/usr/bin/env bash
# Runs the CTest suite of a build directory under valgrind's memcheck, each test on its
# own, in parallel: any memory error or definite/indirect leak fails the test. Tests with
# the label no-valgrind (they fork with resource limits, or are too slow under valgrind)
# and disabled tests are left out. Runs under a private X server when no display is set.
#
#   scripts/memcheck.sh BUILD_DIR       (a plain build, without sanitizers)
#
# Environment: MEMCHECK_JOBS (default: the number of processors), MEMCHECK_TIMEOUT per
# test in seconds (default 900), MEMCHECK_FILTER, a regular expression of test names.
set -euo pipefail

build=${1:?usage: scripts/memcheck.sh BUILD_DIR}
build=$(cd "$build" && pwd)
command -v valgrind >/dev/null || { echo "memcheck: valgrind is not installed" >&2; exit 1; }

if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null && [ -z "${MEMCHECK_IN_X:-}" ]; then
  MEMCHECK_IN_X=1 exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" "$0" "$build"
fi

logs="$build/memcheck"
rm -rf "$logs"
mkdir -p "$logs"
(cd "$build" && ctest --show-only=json-v1 -LE no-valgrind) >"$logs/tests.json"

python3 - "$logs" <<'PY'
import json, os, re, subprocess, sys
from concurrent.futures import ThreadPoolExecutor

logs = sys.argv[1]
jobs = int(os.environ.get("MEMCHECK_JOBS", os.cpu_count() or 2))
timeout = int(os.environ.get("MEMCHECK_TIMEOUT", "900"))
name_filter = re.compile(os.environ.get("MEMCHECK_FILTER", ""))
with open(os.path.join(logs, "tests.json")) as f:
    tests = json.load(f)["tests"]

def prop(test, name, default=None):
    for p in test.get("properties", []):
        if p["name"] == name:
            return p["value"]
    return default

selected = [t for t in tests if "command" in t and not prop(t, "DISABLED", False)
            and name_filter.search(t["name"])]

valgrind = ["valgrind", "--tool=memcheck", "--leak-check=full", "--error-exitcode=1",
            "--errors-for-leak-kinds=definite,indirect", "--show-leak-kinds=definite,indirect",
            "--track-origins=yes", "--quiet"]

def run(test):
    safe = re.sub(r"[^A-Za-z0-9_.-]", "_", test["name"])[:150]
    log = os.path.join(logs, safe + ".log")
    env = dict(os.environ)
    for item in prop(test, "ENVIRONMENT", []) or []:
        key, _, value = item.partition("=")
        env[key] = value
    cwd = prop(test, "WORKING_DIRECTORY", None)
    with open(log, "w") as out:
        try:
            result = subprocess.run(valgrind + ["--log-file=" + log + ".valgrind"] + test["command"],
                                    cwd=cwd, env=env, stdout=out, stderr=subprocess.STDOUT,
                                    timeout=timeout)
            code = result.returncode
        except subprocess.TimeoutExpired:
            code = "timeout"
    report = ""
    if os.path.exists(log + ".valgrind"):
        with open(log + ".valgrind") as f:
            report = f.read()
    skipped = False
    with open(log) as f:
        skipped = "[  SKIPPED ]" in f.read()
    return test["name"], code, report, log, skipped

failed = []
with ThreadPoolExecutor(max_workers=jobs) as pool:
    for name, code, report, log, skipped in pool.map(run, selected):
        if code == 0:
            print(f"memcheck: {name}: {'skipped' if skipped else 'clean'}")
        else:
            failed.append(name)
            print(f"memcheck: {name}: FAILED ({code}); log {log}")
            print(report[-4000:])
print(f"memcheck: {len(selected) - len(failed)} of {len(selected)} tests clean")
sys.exit(1 if failed else 0)
PY
