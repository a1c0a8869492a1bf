#include "help_text.hpp"

namespace hierarchy_icon {

const char* iconHelpText() {
    return R"(Usage: hierarchy-icon [OPTION]... [--] ICON...
Decode X pixmap (XPM, quoted and "! XPM2" plain form) and X bitmap (XBM) icons with
libhierarchy and report what was found; optionally write the decoded blocks and pictures.
An ICON of "-" is read from standard input (a ".pm" pixmap read so has no mask file).
An ICON that is a folder stands for its entries, sorted by name (byte order); with -r
its subfolders too, depth first (links to folders are not followed; a folder that
cannot be read is reported as an error).

For each ICON one line is printed on standard output:
  FILE: FORM WIDTHxHEIGHT, image N bytes, mask M bytes, MASK, transparent: T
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
otherwise (always "no" without a mask).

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
                     icon too large to draw an orange frame; on a terminal, standard
                     error shows how many icons are done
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
as T above) and, for an icon that is not recognised, "reason".

Limits: an ICON that is not a regular file (a directory, FIFO, socket or device) is not
opened for reading and is reported as not a regular file. Previews and sheet cells are
drawn for icons of at most 16384 pixels on a side and 67108864 pixels in all.

Exit status:
  0  every ICON was recognised (and every output written)
  1  at least one ICON was not recognised (missing, unreadable, not a regular file, or
     not an icon), or the preview's icon could not be shown, or a block asked for was
     empty (nothing written)
  2  usage error, an output file could not be written, or the display asked for
     could not be opened (no icon is read then)
Messages go to standard error and name the file and the reason.

Bash completion (options, files, folders) is installed as
share/bash-completion/completions/hierarchy-icon under the install prefix.

Examples:
  hierarchy-icon examples/icons/*
  hierarchy-icon folder.xpm --image folder.bmp --mask folder_mask.bmp
  hierarchy-icon --sheet sheet.png --cell 48 icons/*
  cat folder.xpm | hierarchy-icon --preview - - > folder.png
)";
}

} // namespace hierarchy_icon
