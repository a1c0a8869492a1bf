// Copies, moves and deletes inside a scratch folder and prints each operation's status
// with the system's text for it. The file-system operations never raise on a file-system
// error: they return 0, or the POSIX error number (an errno value) that stopped them.
//
//   example_file_operations SCRATCH_FOLDER SOURCE
#include <hierarchy/helpers/file_system.hpp>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Prints the outcome of one operation; true when it succeeded.
bool report(const std::string& what, long status) {
    std::printf("%-44s status %2ld (%s)\n", what.c_str(), status,
                std::strerror(static_cast<int>(status)));
    return status == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SCRATCH_FOLDER SOURCE\n", argv[0]);
        return 2;
    }
    const std::string scratch = argv[1];
    const std::string source = argv[2];
    const std::string copy = scratch + "/new/copy";
    const std::string moved = scratch + "/moved";
    // What an earlier run may have left; a missing path is fine here.
    file_helper::deletePath(copy);
    file_helper::deletePath(moved);

    bool done = true;
    // A folder is copied with all it holds; `true` makes the missing folders on the way.
    done &= report("copy " + source + " to new/copy", file_helper::copyPath(copy, source, true));
    done &= report("move new/copy to moved", file_helper::movePath(moved, copy));
    done &= !file_helper::pathExists(copy) && file_helper::pathExists(moved);
    done &= report("delete moved", file_helper::deletePath(moved));
    done &= !file_helper::pathExists(moved);

    // Failures come back the same way.
    report("copy a file that does not exist",
           file_helper::copyPath(scratch + "/x", scratch + "/missing", false));
    report("move into a folder that does not exist",
           file_helper::movePath(scratch + "/missing/x", scratch + "/new"));
    report("delete a path holding a NUL byte",
           file_helper::deletePath(scratch + std::string("/new\0/x", 7)));
    file_helper::deletePath(scratch + "/new");
    std::printf("copy, move and delete: %s\n", done ? "done" : "FAILED");
    return done ? 0 : 1;
}
