/*
 * Holds the whole --help text as one raw string literal, which iconHelpText hands out by pointer.
 * Nothing is computed or formatted here, and the caller decides which stream the text goes to.
 * Option names, limits, defaults and exit statuses are written into the text by hand; none of them
 * is taken from the constants or the parser that enforce them. An option added or renamed in
 * parseAllIconOptions therefore has to be added or renamed here as well, and a rule changed in
 * checkCombination has to be reworded here.
 */
#include "help_text.hpp"

namespace hierarchy_icon {

// The pointer refers to a string literal, which has static storage: it stays valid until the
// program ends, is not null, and must be neither freed nor written through. The call needs no
// set-up, allocates nothing and cannot fail, so it can be made before an icon or a display is
// opened. The text already ends in a newline, because the closing delimiter stands on a line of
// its own; a caller that adds another prints an empty line at the end.
const char* iconHelpText() {
    // In a raw literal, quotes and backslashes stand as written, and line breaks and indentation
    // are part of the output. "Usage:" follows the opening delimiter directly, since a line break
    // there would print an empty first line. A closing parenthesis followed at once by a double
    // quote ends the literal, so the text must not hold that pair; the reverse order is harmless.
    // The two drawing limits apply together: 16384x4096 is exactly 67108864 pixels and meets both,
    // while 16384x16384 is 268435456 and does not. drawingOf reports kMaximumDrawnSide and
    // kMaximumReadPixels, so a change to those must be repeated here.
    return R"(Usage: hierarchy-icon [OPTION]... [--] ICON...
Decode X pixmap (XPM, quoted and "! XPM2" plain form) and X bitmap (XBM) icons with
libhierarchy and report what was found; optionally write the decoded blocks and pictures.
An ICON of "-" is read from standard input (a ".pm" pixmap read so has no mask file).
An ICON that is a folder stands for its entries, sorted by name (byte order); with -r
its subfolders too, depth first (links to folders are not followed; a folder that
cannot be read is reported as an error).

For each ICON one line is printed on standard output:
  FILE: FORM WIDTHxHEIGHT, image N bytes, mask M bytes, MASK, transparent: T[, problem: P]
FORM is XPM, XPM2, XBM or "not recognised"; N and M are the lengths of the image and
mask blocks (BMP files in memory); MASK is where the mask block came from:
  mask from the pixmap      made from the pixmap's own pixels: transparent where a
                            pixel has the colour None (or a key without a colour line,
                            or its line is missing), opaque elsewhere; a pixmap with no
                            such pixel has a mask that is opaque everywhere
  mask from the _m.bm file  read from the mask bitmap beside a ".pm" pixmap (for
                            "name.pm" it is "name_m.bm"): transparent where its bits
                            are clear; pixels it does not cover are opaque
  no mask                   bitmaps have none: every pixel is drawn
T is "yes" when the mask makes at least one pixel of the icon transparent, "no"
otherwise (always "no" without a mask), "unknown" when its pixels are not read (no
image block, or past the drawing limits below).
P is the library's reason when the ICON is damaged or not recognised, for instance
"pixel rows missing: 0 of 32 read", "short pixel lines: 46 of 64 rows", "not an X
icon: a PNG image" or "cannot open: No such file or directory"; it is also said on
standard error ("FILE: damaged: P" or "FILE: not recognised: P").

Options:
  --image OUT.bmp    write the image block, byte for byte (a 24-bit BMP for pixmaps,
                     1-bit for bitmaps); needs exactly one ICON; an empty block (not
                     an icon, no pixels) writes nothing: no file is made, one already
                     there is left as it is, and the exit status is 1
  --mask OUT.bmp     write the mask block, byte for byte (a 1-bit BMP, black = opaque,
                     white = transparent); needs exactly one ICON; an icon without a
                     mask (a bitmap) writes nothing, as above
  --preview OUT.png  write a PNG of the first ICON over a grey checkerboard (where the
                     mask is transparent), enlarged by a whole factor (nearest
                     neighbour) until the shorter side is at least 128 pixels (the
                     longer side stays within 4096)
  --sheet OUT.png    write one PNG with every ICON in a grid of fixed cells, row by row
                     in the order given, each with its file's base name under it
                     (where base names repeat, the shortest tail of the path that
                     tells them apart, e.g. 16x16/apps/x.xpm; a name too wide for its
                     cell loses its middle to an ellipsis); a file that is not an
                     icon gets an empty cell with a grey frame and "not an icon", an
                     icon too large to draw an orange frame, a damaged icon what was
                     decoded in a dashed red frame; on a terminal, standard error
                     shows how many icons are done
  --png OUT.png      write the first ICON as an RGBA PNG at its own size: the image
                     block's colours, alpha 0 where the mask is transparent, 255
                     elsewhere (colours kept under transparent pixels)
  --png-dir DIR      write every ICON so, as DIR/NAME.png, NAME the ICON's base name
                     without its last extension (mini.x.xpm: mini.x.png); DIR is made
                     when missing; two ICONs of one NAME, or a PNG that would replace
                     an ICON, are refused before anything is written (exit status 2)
  --gallery DIR      write the PNGs as --png-dir does and DIR/index.html, a page that
                     shows every ICON with its label (as in the sheet), form, size,
                     transparency and whether it is complete or why it is damaged,
                     filtered by name or to damaged icons (see the manual page)
                     Nothing is written for an ICON that is not an icon; on a
                     terminal, --png-dir and --gallery show their progress
  --cell PIXELS      side of a sheet cell, 16 to 1024 (default 64); icons that fit are
                     enlarged by a whole factor, larger ones are scaled down to fit
  --columns N        cells in a sheet row (default: a sheet as near to square as fits);
                     --cell and --columns need --sheet
  -r, --recursive    take the subfolders of a folder ICON too
  --json             print one JSON object per ICON and line instead of the text line
  -q, --quiet        print nothing but errors; the exit status still tells
  --display          resolve colour names on the X display named by $DISPLAY
  --display=NAME     resolve colour names on the X display NAME (only with '=');
                     a display that cannot be opened fails the run (exit status 2)
  --no-display       resolve colour names locally (the default; accepted for scripts)
  -V, --version      print the tool's release and the library release it was built
                     with, and the version record of the library in use: when it was
                     compiled, and the identifiers its builder set (version number,
                     letter, build number; not release numbers)
  -h, --help         print this help
  --                 end of options: every later argument is an ICON
Options with a value take it as the next argument or after '=' (--image=OUT.bmp);
each option may be given once.

Standard output: an OUT of "-" writes that output to standard output; the report then
goes to standard error. Only one output may go to standard output.

JSON: the fields are "file", "file_hex" (the name's bytes in hexadecimal, only when the
name is not UTF-8; "file" then has U+FFFD in place of each invalid sequence), "form"
("XPM", "XPM2", "XBM", or null when not recognised), "width", "height", "image_bytes",
"mask_bytes", "mask" ("pixmap", "mask file" or "none"), "transparent" (true or false,
as T above, or null for "unknown"), "complete" (true or false) and, for an icon that is
not complete, "problem" (P above), and for one that is not recognised "reason" (the
same text).

Limits: an ICON that is not a regular file (a directory, FIFO, socket or device) is not
opened for reading and is reported as not a regular file. Previews, sheet cells and
PNGs are drawn, and pixels read, for icons of at most 16384 pixels on a side and
67108864 pixels in all.

Exit status:
  0  every ICON was recognised and complete (and every output written)
  1  at least one ICON was not recognised (missing, unreadable, not a regular file, or
     not an icon) or is damaged, or the preview's or --png's icon could not be shown,
     or a block asked for was empty (nothing written)
  2  usage error, an output file could not be written, or the display asked for
     could not be opened (no icon is read then)
Messages go to standard error and name the file and the reason.

Bash completion (options, files, folders) is installed as
share/bash-completion/completions/hierarchy-icon under the install prefix.

Examples:
  hierarchy-icon examples/icons/*
  hierarchy-icon folder.xpm --image folder.bmp --mask folder_mask.bmp
  hierarchy-icon --sheet sheet.png --cell 48 icons/*
  hierarchy-icon --gallery gallery -r /usr/share/pixmaps
  cat folder.xpm | hierarchy-icon --preview - - > folder.png
)";
}

} // namespace hierarchy_icon
