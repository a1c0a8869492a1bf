// file_helper::resolveLink
#include "hierarchy/helpers/file_system.hpp"

#include "hierarchy/helpers/detail/disk/symbolic_links.hpp"
#include "hierarchy/helpers/file_helper.hpp"
#include "hierarchy/system/path_argument.hpp"

namespace file_helper {

rtl::OString resolveLink(const rtl::OString& path) {
    if (com::dax::mirl::hierarchy::detail::holdsNul(path))
        return normalizeFileName(path); // names nothing the system could follow
    rtl::OString reached = path;
    (void)com::dax::mirl::hierarchy::detail::followLinks(reached); // where a chain stops, it stops
    return normalizeFileName(reached);
}

} // namespace file_helper
