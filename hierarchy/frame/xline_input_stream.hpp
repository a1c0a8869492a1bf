// com::dax::mirl::hierarchy::XLineInputStream: the library's own interface for reading a
// stream line by line.
#pragma once

#include "hierarchy/frame/hierarchy_api.hpp"
#include "hierarchy/runtime/uno/sequence.hpp"
#include "hierarchy/runtime/uno/xinterface.hpp"

namespace com::dax::mirl::hierarchy {

class HIERARCHY_API XLineInputStream : public uno::XInterface {
public:
    // The next line's bytes followed by one 0 byte, or an empty sequence at the end.
    // Raises only RuntimeException.
    virtual uno::Sequence<int8_t> readLine() = 0;

protected:
    ~XLineInputStream() = default;
};

} // namespace com::dax::mirl::hierarchy

namespace com::dax::mirl::uno {
template <> struct HIERARCHY_API TypeGetter<hierarchy::XLineInputStream> {
    static const Type& get();
};
} // namespace com::dax::mirl::uno
