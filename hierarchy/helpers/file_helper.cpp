// The 8-bit and 16-bit forms of the path functions: each is one template over the
// character type, instantiated twice here.
#include "hierarchy/helpers/file_helper.hpp"

#include "hierarchy/helpers/detail/text/path_normalize.hpp"
#include "hierarchy/helpers/detail/text/path_split.hpp"
#include "hierarchy/helpers/detail/text/token_erase.hpp"

namespace file_helper {

// The three ranges do not overlap, so the order of the tests does not matter; 'b' gives 1 + 10 =
// 11, and -1 lies outside 0 to 15.
int getHexDigit(const char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// With first -1 and count 2, the range is cut to one token from 0, so "a/b/c" gives "b/c".
rtl::OString eraseToken(const rtl::OString& text, char separator, int first, int count) {
    return com::dax::mirl::hierarchy::detail::eraseTokens(text, separator, first, count);
}
rtl::OUString eraseToken(const rtl::OUString& text, char16_t separator, int first, int count) {
    return com::dax::mirl::hierarchy::detail::eraseTokens(text, separator, first, count);
}

// The directory is assigned before the file name, so if both outputs are the same string it ends
// up holding the file name.
void splitfilename(const rtl::OString& path, rtl::OString& directory, rtl::OString& file) {
    com::dax::mirl::hierarchy::detail::splitFileName(path, directory, file);
}
void splitfilename(const rtl::OUString& path, rtl::OUString& directory, rtl::OUString& file) {
    com::dax::mirl::hierarchy::detail::splitFileName(path, directory, file);
}

rtl::OString basename(const rtl::OString& path) {
    return com::dax::mirl::hierarchy::detail::fileNameOf(path);
}
rtl::OUString basename(const rtl::OUString& path) {
    return com::dax::mirl::hierarchy::detail::fileNameOf(path);
}

// An empty result does not tell "/file" from "file"; lookupDirectoryOf keeps them apart as "/" and
// ".".
rtl::OString dirname(const rtl::OString& path) {
    return com::dax::mirl::hierarchy::detail::directoryOf(path);
}
rtl::OUString dirname(const rtl::OUString& path) {
    return com::dax::mirl::hierarchy::detail::directoryOf(path);
}

// The backward search for the dot stops at the file name's start, so a dot in a directory name is
// not found.
rtl::OString getExtension(const rtl::OString& path) {
    return com::dax::mirl::hierarchy::detail::extensionOf(path);
}
rtl::OUString getExtension(const rtl::OUString& path) {
    return com::dax::mirl::hierarchy::detail::extensionOf(path);
}

// For "a/b/../c" the first scan stops at index 4 with "a/b" kept; the rewrite cuts that to "a" and
// appends "/c".
rtl::OString normalizeFileName(const rtl::OString& path) {
    return com::dax::mirl::hierarchy::detail::normalizePath(path);
}
rtl::OUString normalizeFileName(const rtl::OUString& path) {
    return com::dax::mirl::hierarchy::detail::normalizePath(path);
}

} // namespace file_helper
