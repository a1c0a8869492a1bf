// Lists a folder: the names readDirectory gives, sorted, with "/" and the number of
// entries after each folder inside, and the target after each symbolic link.
//
//   example_list_folder FOLDER
#include <hierarchy/helpers/file_system.hpp>

#include <cstdio>
#include <cstring>
#include <list>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    std::list<rtl::OString> names;
    // 0, or the error number of opening or listing the folder (and then no names).
    if (const long status = file_helper::readDirectory(folder, names); status != 0) {
        std::fprintf(stderr, "%s: %s\n", folder.c_str(), std::strerror(static_cast<int>(status)));
        return 1;
    }
    names.sort(); // the folder's own order is arbitrary; rtl::OString sorts by bytes

    for (const rtl::OString& name : names) {
        const std::string path = folder + "/" + std::string(name.view());
        std::printf("%s", name.getStr());
        // readDirectory lists what is inside, so it also tells a folder from a file.
        std::list<rtl::OString> inside;
        if (file_helper::readDirectory(path, inside) == 0)
            std::printf("/ (%zu %s)", inside.size(), inside.size() == 1 ? "entry" : "entries");
        const rtl::OString target = file_helper::resolveLink(path);
        if (target.view() != path)
            std::printf(" -> %s", target.getStr());
        if (!file_helper::pathExists(path))
            std::printf(" (missing or unreadable)");
        std::printf("\n");
    }
    std::printf("%zu entries in %s\n", names.size(), folder.c_str());
    return 0;
}
