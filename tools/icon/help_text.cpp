#include "help_text.hpp"

namespace hierarchy_icon {

const char* iconHelpText() {
    return R"(Usage: hierarchy-icon ICON... [OPTION]...
Decode X pixmap (XPM, quoted and "! XPM2" plain form) and X bitmap (XBM) icons with
libhierarchy and report what was found; optionally write the decoded blocks and pictures.

For each ICON one line is printed on standard output:
  FILE: FORM WIDTHxHEIGHT, image N bytes, mask M bytes, MASK
FORM is XPM, XPM2, XBM or "not recognised"; N and M are the lengths of the image and
mask blocks (BMP files in memory); MASK is "mask from the pixmap" (the pixmap's None
colour), "mask from the _m.bm file" (the mask bitmap beside a ".pm" pixmap: for
"name.pm" it is "name_m.bm") or "no mask" (bitmaps have none).

Options:
  --image OUT.bmp    write the image block, byte for byte (a 24-bit BMP for pixmaps,
                     1-bit for bitmaps); needs exactly one ICON
  --mask OUT.bmp     write the mask block, byte for byte (a 1-bit BMP, black = opaque,
                     white = transparent); needs exactly one ICON; an icon without a
                     mask gives an empty file and a warning
  --preview OUT.png  write a PNG of the first ICON over a grey checkerboard (where the
                     mask is transparent), enlarged by a whole factor (nearest
                     neighbour) until the shorter side is at least 128 pixels (the
                     longer side stays within 4096)
  --sheet OUT.png    write one PNG with the previews of every ICON in a grid, row by
                     row in the order given; an icon that cannot be shown gets a red
                     cross in its cell
  --display NAME     resolve colour names on the X display NAME
  --no-display       decode without an X display (colour names resolved locally)
  --version          print the fields of the library's version record
  -h, --help         print this help
  --                 end of options: every later argument is an ICON
Options with a value also accept the form --option=VALUE.

Display: without --display the display named by $DISPLAY is opened. When it cannot be
opened (or $DISPLAY is unset) the icons are decoded without a display; a note says so
on standard error when a display had been asked for.

Pictures: the blocks are read by their header fields (pixel offset, size, bits per
pixel, palette colours), with every bound checked. A mask pixel counts as opaque when
its palette colour is dark; a mask smaller than the image leaves the rest opaque.

Exit status:
  0  every ICON was recognised (and every output written)
  1  at least one ICON was not recognised (missing, unreadable, or not an icon)
  2  usage error, or an output file could not be written
Messages go to standard error and name the file and the reason.

Examples:
  hierarchy-icon examples/icons/*
  hierarchy-icon folder.xpm --image folder.bmp --mask folder_mask.bmp
  hierarchy-icon icons/* --no-display --sheet sheet.png
)";
}

} // namespace hierarchy_icon
