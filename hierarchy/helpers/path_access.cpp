// file_helper::pathExists
#include "hierarchy/helpers/file_system.hpp"

#include "hierarchy/system/path_argument.hpp"

#include <unistd.h>

namespace file_helper {

bool pathExists(const rtl::OString& path) {
    // Checked first because access() reads only up to a NUL and would test a shorter path.
    return !com::dax::mirl::hierarchy::detail::holdsNul(path) && ::access(path.getStr(), R_OK) == 0;
}

} // namespace file_helper
