// file_helper::movePath
#include "hierarchy/helpers/file_system.hpp"

#include "hierarchy/helpers/file_helper.hpp"

#include <cerrno>
#include <cstdio>

namespace file_helper {

long movePath(const rtl::OString& destination, const rtl::OString& source) {
    rtl::OString d = normalizeFileName(destination);
    rtl::OString s = normalizeFileName(source);
    return std::rename(s.getStr(), d.getStr()) == 0 ? 0 : errno;
}

} // namespace file_helper
