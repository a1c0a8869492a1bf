#!/usr/bin/env bash
# Checks hierarchy-icon's --png against an independent reader of the icon's blocks.
#
#   scripts/png_fidelity.sh [DIR...]
#
# Each DIR is searched recursively (for instance a package unpacked by
# scripts/unpack_icon_packages.sh). For every file the tool writes the image block, the mask
# block and the PNG; ImageMagick reads the three, and the PNG must hold exactly the image
# block's colours with alpha 0 where the mask block is light (laid from the top left
# corner) and 255 elsewhere. Prints every file whose PNG differs and a summary line per
# DIR; the exit status is 1 when one differs. Without a DIR, the packages listed in
# scripts/icon_packages.txt are unpacked into ICON_PACKAGES_DIR (default
# build/icon-packages; packages already there are kept) and checked.
# BUILD_DIR names the build tree that holds tools/icon/hierarchy-icon (default build/plain,
# the plain build of scripts/test.sh); JOBS the files checked at once (default 4).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tool=${BUILD_DIR:-$root/build/plain}/tools/icon/hierarchy-icon
if [ -x "$tool" ]; then
  tool=$(realpath "$tool")
else
  echo "png_fidelity.sh: $tool not built" >&2
  exit 2
fi
for program in convert python3; do
  if ! command -v "$program" >/dev/null; then
    echo "png_fidelity.sh: needs $program" >&2
    exit 2
  fi
done
if [ $# -eq 0 ]; then
  mapfile -t folders < <("$root/scripts/listed_icon_packages.sh" \
    "${ICON_PACKAGES_DIR:-$root/build/icon-packages}")
  set -- "${folders[@]}"
fi

exec python3 - "$tool" "${JOBS:-4}" "$@" <<'PYTHON'
import concurrent.futures
import os
import subprocess
import sys
import tempfile

tool, jobs, folders = sys.argv[1], int(sys.argv[2]), sys.argv[3:]


def read_rgba(path):
    """The picture's size and its pixels as ImageMagick reads them, 4 bytes a pixel."""
    size = subprocess.run(["convert", path, "-format", "%w %h", "info:-"],
                          capture_output=True, check=True).stdout.split()
    pixels = subprocess.run(["convert", path, "-depth", "8", "rgba:-"],
                            capture_output=True, check=True).stdout
    return int(size[0]), int(size[1]), pixels


def expected_pixels(image, mask):
    width, height, pixels = read_rgba(image)
    pixels = bytearray(pixels)
    pixels[3::4] = b"\xff" * (width * height)
    if os.path.exists(mask):
        mask_width, mask_height, mask_pixels = read_rgba(mask)
        for y in range(min(height, mask_height)):
            for x in range(min(width, mask_width)):
                m = (y * mask_width + x) * 4
                if sum(mask_pixels[m:m + 3]) >= 3 * 128:
                    pixels[(y * width + x) * 4 + 3] = 0
    return width, height, bytes(pixels)


def check(path):
    """'same', 'differs: why' or None when the tool writes no PNG (not an icon...)."""
    with tempfile.TemporaryDirectory() as work:
        image, mask, png = (os.path.join(work, name) for name in ("i.bmp", "m.bmp", "o.png"))
        subprocess.run([tool, "-q", path, "--image", image, "--mask", mask, "--png", png],
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=False)
        if not os.path.exists(png):
            return None
        try:
            width, height, expected = expected_pixels(image, mask)
            written = read_rgba(png)
        except (subprocess.CalledProcessError, IndexError, ValueError) as failure:
            return "differs: cannot read back (%s)" % failure
        if written[:2] != (width, height):
            return "differs: %dx%d instead of %dx%d" % (written[0], written[1], width, height)
        if written[2] != expected:
            at = next(i for i in range(0, len(expected), 4)
                      if written[2][i:i + 4] != expected[i:i + 4]) // 4
            return "differs: first at pixel (%d, %d)" % (at % width, at // width)
        return "same"


def files_of(folder):
    for top, _, names in os.walk(folder):
        for name in sorted(names):
            path = os.path.join(top, name)
            if os.path.isfile(path) and not os.path.islink(path) and not name.endswith("_m.bm"):
                yield path


failed = False
with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
    for folder in folders:
        paths = list(files_of(folder))
        written = same = 0
        for path, result in zip(paths, pool.map(check, paths)):
            if result is None:
                continue
            written += 1
            if result == "same":
                same += 1
            else:
                print("%s: %s" % (path, result))
                failed = True
        print("%s: %d files, %d PNGs written, %d identical, %d differ"
              % (folder, len(paths), written, same, written - same))
sys.exit(1 if failed else 0)
PYTHON
