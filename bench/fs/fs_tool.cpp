// Runs one tree operation for the benchmark script, as a process like its peers:
//   bench_fs_tool copy DESTINATION SOURCE
//   bench_fs_tool delete PATH
// Exits with the status number (0 on success).
#include "hierarchy/helpers/file_system.hpp"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    long status = -1;
    if (argc == 4 && std::strcmp(argv[1], "copy") == 0)
        status = file_helper::copyPath(rtl::OString(argv[2]), rtl::OString(argv[3]), false);
    else if (argc == 3 && std::strcmp(argv[1], "delete") == 0)
        status = file_helper::deletePath(rtl::OString(argv[2]));
    else
        std::fprintf(stderr, "usage: %s copy DESTINATION SOURCE | delete PATH\n", argv[0]);
    if (status > 0)
        std::fprintf(stderr, "%s: status %ld (%s)\n", argv[1], status, std::strerror(int(status)));
    return status == 0 ? 0 : 1;
}
