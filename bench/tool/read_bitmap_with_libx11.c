/* The peer of the tool's start: a small program that links libX11, reads one bitmap file
 * with XReadBitmapFileData and prints its size, as `hierarchy-icon -q` decodes one file
 * and prints nothing. Exits 1 when the file is not a bitmap. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdio.h>

int main(int argc, char** argv) {
    unsigned width = 0, height = 0;
    unsigned char* data = NULL;
    int xHot = 0, yHot = 0;
    if (argc != 2) {
        fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    if (XReadBitmapFileData(argv[1], &width, &height, &data, &xHot, &yHot) != BitmapSuccess)
        return 1;
    XFree(data);
    return width > 0 && height > 0 ? 0 : 1;
}
