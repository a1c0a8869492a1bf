#!/usr/bin/env python3
"""Generates hierarchy/bitmap/detail/colour_name_table.inc, the table of X colour names that the
icon reader uses to resolve colours without a display.

The table holds what the X server answers. Every candidate spelling is resolved by
XParseColor on the display in $DISPLAY (through ctypes, so no build is needed), and the
spellings it resolves go into the table with the server's colour. Run it as
    xvfb-run -a python3 scripts/generate_colour_names.py

The candidates are the names of the X colour database (default /usr/share/X11/rgb.txt),
the web colour keywords (which the server knows beside the database, such as «crimson» or
«rebecca purple»), and every one of these behind "web" and "x11" (the server's «web gray»,
«x11 green»). Each is tried in every spacing of its words and with gray and grey
exchanged, so «webgrey», «web grey», «webgray» and «web gray» are all asked; each spelling
the server resolves is asked again in capitals and with capitalised words («WebGray»).

The server matches a name without regard to case but with its blanks exactly as it
knows them («cadet blue», «CadetBlue», not «cadet  blue» or « cadet blue»), so the table
holds each resolved spelling lower-cased, sorted bytewise, once. The script stops when the
server breaks that rule (an upper-case or capitalised spelling answered differently), when
it answers a database name with a colour other than the database's, or when a colour has
no exact 8-bit form.

--compare writes nothing and exits with 1 when the table on disk differs from the one the
server gives now.
"""

import argparse
import ctypes
import ctypes.util
import itertools
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUTPUT = os.path.join(HERE, "..", "hierarchy", "bitmap", "detail", "colour_name_table.inc")
LINE = re.compile(r"^\s*(\d+)\s+(\d+)\s+(\d+)\s+(\S.*?)\s*$")

# The web colour keywords, written as one word each.
WEB_KEYWORDS = """
aliceblue antiquewhite aqua aquamarine azure beige bisque black blanchedalmond blue
blueviolet brown burlywood cadetblue chartreuse chocolate coral cornflowerblue cornsilk
crimson cyan darkblue darkcyan darkgoldenrod darkgray darkgreen darkgrey darkkhaki
darkmagenta darkolivegreen darkorange darkorchid darkred darksalmon darkseagreen
darkslateblue darkslategray darkslategrey darkturquoise darkviolet deeppink deepskyblue
dimgray dimgrey dodgerblue firebrick floralwhite forestgreen fuchsia gainsboro ghostwhite
gold goldenrod gray green greenyellow grey honeydew hotpink indianred indigo ivory khaki
lavender lavenderblush lawngreen lemonchiffon lightblue lightcoral lightcyan
lightgoldenrodyellow lightgray lightgreen lightgrey lightpink lightsalmon lightseagreen
lightskyblue lightslategray lightslategrey lightsteelblue lightyellow lime limegreen linen
magenta maroon mediumaquamarine mediumblue mediumorchid mediumpurple mediumseagreen
mediumslateblue mediumspringgreen mediumturquoise mediumvioletred midnightblue mintcream
mistyrose moccasin navajowhite navy oldlace olive olivedrab orange orangered orchid
palegoldenrod palegreen paleturquoise palevioletred papayawhip peachpuff peru pink plum
powderblue purple rebeccapurple red rosybrown royalblue saddlebrown salmon sandybrown
seagreen seashell sienna silver skyblue slateblue slategray slategrey snow springgreen
steelblue tan teal thistle tomato turquoise violet wheat white whitesmoke yellow
yellowgreen
""".split()

# Prefixes the server puts before names to tell its variants apart.
PREFIXES = ["web", "x11"]

# Words of the candidates that are no name of their own.
EXTRA_WORDS = ["rebecca"] + PREFIXES


def read_database(path):
    entries = []
    with open(path, encoding="latin-1") as f:
        for line in f:
            if line.startswith("!") or not line.strip():
                continue
            m = LINE.match(line)
            if not m:
                sys.exit("unreadable line in %s: %r" % (path, line))
            entries.append((m.group(4), tuple(int(m.group(i)) for i in (1, 2, 3))))
    return entries


def vocabulary(names):
    """The words that names are made of: every run of letters in a name, and EXTRA_WORDS."""
    words = set(EXTRA_WORDS)
    for name in names:
        words.update(re.findall(r"[a-z]+", name.lower()))
    return words


def segmentations(compact, words):
    """Every way to write `compact` as a sequence of known words and digit runs."""
    memo = {}

    def split(start):
        if start == len(compact):
            return [[]]
        if start in memo:
            return memo[start]
        found = []
        end = start
        while end < len(compact) and compact[end].isdigit():
            end += 1
        if end > start:
            found += [[compact[start:end]] + rest for rest in split(end)]
        for end in range(start + 1, len(compact) + 1):
            if compact[start:end] in words:
                found += [[compact[start:end]] + rest for rest in split(end)]
        memo[start] = found
        return found

    return split(0)


def grey_variants(spelling):
    """`spelling` with each "gray" or "grey" in it written either way."""
    pieces = re.split(r"(gr[ae]y)", spelling)
    choices = [["gray", "grey"] if re.fullmatch(r"gr[ae]y", p) else [p] for p in pieces]
    return {"".join(c) for c in itertools.product(*choices)}


def spellings(name, words):
    """The lower-case spellings of `name`: its words joined by a blank or by nothing."""
    found = {name.lower()}
    compact = "".join(name.lower().split())
    for words_of_name in segmentations(compact, words):
        for joints in itertools.product(["", " "], repeat=len(words_of_name) - 1):
            text = words_of_name[0]
            for joint, word in zip(joints, words_of_name[1:]):
                text += joint + word
            found.add(text)
    return {variant for spelling in found for variant in grey_variants(spelling)}


class XColor(ctypes.Structure):
    _fields_ = [("pixel", ctypes.c_ulong), ("red", ctypes.c_ushort),
                ("green", ctypes.c_ushort), ("blue", ctypes.c_ushort),
                ("flags", ctypes.c_char), ("pad", ctypes.c_char)]


def server_resolver():
    lib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    lib.XOpenDisplay.restype = ctypes.c_void_p
    lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    lib.XDefaultScreen.argtypes = [ctypes.c_void_p]
    lib.XDefaultColormap.restype = ctypes.c_ulong
    lib.XDefaultColormap.argtypes = [ctypes.c_void_p, ctypes.c_int]
    lib.XParseColor.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_char_p,
                                ctypes.POINTER(XColor)]
    display = lib.XOpenDisplay(None)
    if not display:
        sys.exit("cannot open the display in $DISPLAY; run under xvfb-run -a")
    colormap = lib.XDefaultColormap(display, lib.XDefaultScreen(display))

    def resolve(name):
        colour = XColor()
        if not lib.XParseColor(display, colormap, name.encode("latin-1"), ctypes.byref(colour)):
            return None
        return (colour.red, colour.green, colour.blue)

    return resolve


def to_8_bit(name, colour16):
    if any(v % 257 for v in colour16):
        sys.exit("server gives %r for %r, which has no exact 8-bit form" % (colour16, name))
    return tuple(v // 257 for v in colour16)


def build_table(database, resolve):
    database_names = [name for name, _ in database]
    words = vocabulary(database_names + WEB_KEYWORDS)
    candidates = set()
    for name in database_names + WEB_KEYWORDS:
        candidates |= spellings(name, words)
        compact = "".join(name.lower().split())
        for prefix in PREFIXES:
            candidates |= spellings(prefix + compact, words)

    table = {}
    for key in sorted(candidates):
        colour = resolve(key)
        if colour is None:
            continue
        for other in (key.upper(), key.title(), key.title().replace(" ", "")):
            if other.lower() == key and resolve(other) != colour:
                sys.exit("server answers %r and %r differently" % (key, other))
        table[key] = to_8_bit(key, colour)

    left_out = []
    for name, rgb in database:
        key = name.lower()
        if key not in table:
            left_out.append(name)
        elif table[key] != rgb:
            sys.exit("server gives %r for %r, database %r" % (table[key], name, rgb))
    return table, left_out


def render(table):
    lines = [
        "// Generated by scripts/generate_colour_names.py from the colour names the X server\n",
        "// resolves; do not edit. Lower-cased names, sorted bytewise, with 8-bit red, green, blue.\n",
    ]
    for key in sorted(table, key=lambda k: k.encode("latin-1")):
        r, g, b = table[key]
        lines.append('{"%s", %d, %d, %d},\n' % (key, r, g, b))
    return "".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--database", default="/usr/share/X11/rgb.txt")
    parser.add_argument("--output", default=DEFAULT_OUTPUT)
    parser.add_argument("--compare", action="store_true",
                        help="write nothing; exit with 1 when the table on disk differs")
    # Older command lines asked for the display explicitly; it is always asked now.
    parser.add_argument("--check-display", action="store_true", help=argparse.SUPPRESS)
    args = parser.parse_args()

    database = read_database(args.database)
    table, left_out = build_table(database, server_resolver())
    text = render(table)
    database_keys = {name.lower() for name, _ in database}
    added = sorted(set(table) - database_keys)

    if args.compare:
        try:
            with open(args.output, encoding="ascii") as f:
                current = f.read()
        except FileNotFoundError:
            current = ""
        if current != text:
            print("%s differs from what the server resolves (%d names)" % (args.output, len(table)))
            sys.exit(1)
        print("%s is what the server resolves (%d names)" % (args.output, len(table)))
        return

    with open(args.output, "w", encoding="ascii") as out:
        out.write(text)
    print("%d names written, %d beyond the database: %s" % (len(table), len(added), ", ".join(added)))
    print("%d database names left out: %s" % (len(left_out), ", ".join(left_out)))


if __name__ == "__main__":
    main()
