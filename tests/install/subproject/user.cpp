/*
 * Prints the release string and a path whose "." part normalizeFileName drops.
 */
#include <hierarchy/helpers/file_helper.hpp>
#include <hierarchy/version.hpp>

#include <cstdio>

int main() {
    std::printf("%s %s\n", HIERARCHY_VERSION_STRING,
                file_helper::normalizeFileName(rtl::OString("a/./b")).getStr());
    return 0;
}
