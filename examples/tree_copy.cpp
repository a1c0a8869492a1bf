// Copies a file or a whole directory tree and reports the status number of the copy:
// 0, or the POSIX error number that stopped it. Missing folders of the destination are
// created. With --move the source is moved instead, and with --delete the destination is
// removed again after the copy (to try the operations on a scratch folder).
//
//   example_tree_copy [--move | --delete] SOURCE DESTINATION
#include <hierarchy/helpers/file_system.hpp>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const bool move = argc == 4 && std::strcmp(argv[1], "--move") == 0;
    const bool removeAfter = argc == 4 && std::strcmp(argv[1], "--delete") == 0;
    if (argc != 3 && !move && !removeAfter) {
        std::fprintf(stderr, "usage: %s [--move | --delete] SOURCE DESTINATION\n", argv[0]);
        return 2;
    }
    const rtl::OString source(argv[argc - 2]);
    const rtl::OString destination(argv[argc - 1]);

    // The operations never raise on a file-system error; they return its number.
    const long status = move ? file_helper::movePath(destination, source)
                             : file_helper::copyPath(destination, source, true);
    std::printf("%s %s to %s: status %ld (%s)\n", move ? "move" : "copy", source.getStr(),
                destination.getStr(), status, status == 0 ? "done" : std::strerror(int(status)));
    if (status != 0)
        return 1;
    if (removeAfter) {
        const long removed = file_helper::deletePath(destination);
        std::printf("delete %s: status %ld\n", destination.getStr(), removed);
        if (removed != 0 || file_helper::pathExists(destination))
            return 1;
    }
    return 0;
}
