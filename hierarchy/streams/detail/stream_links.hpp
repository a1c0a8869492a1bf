// The links of a stream to its neighbours in a chain. Setting a link takes the new
// reference before the old one is released; nothing is called on the neighbours.
#pragma once

#include "hierarchy/frame/xconnectable.hpp"
#include "hierarchy/runtime/uno/reference.hpp"

namespace com::dax::mirl::hierarchy::detail {

struct StreamLinks {
    uno::Reference<io::XConnectable> predecessor;
    uno::Reference<io::XConnectable> successor;

    // The predecessor is released before the successor.
    ~StreamLinks() { predecessor.clear(); }
};

} // namespace com::dax::mirl::hierarchy::detail
