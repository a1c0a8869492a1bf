// com::dax::mirl::hierarchy::XLineInputStream: the library's own interface for reading a
// stream line by line.
#pragma once

#include "hierarchy/frame/hierarchy_api.hpp"
#include "hierarchy/frame/interface_declaration.hpp"
#include "hierarchy/runtime/uno/sequence.hpp"
#include "hierarchy/runtime/uno/xinterface.hpp"

// The methods in table slot order, which callers compile against: append only.
// readLine: the next line's bytes followed by one 0 byte, or an empty sequence at the end.
#define HIERARCHY_XLINEINPUTSTREAM_METHODS(METHOD, PARAMETER)                                      \
    METHOD(uno::Sequence<int8_t>, readLine, (uno::RuntimeException))

namespace com::dax::mirl::hierarchy {

class HIERARCHY_API XLineInputStream : public uno::XInterface {
public:
    HIERARCHY_XLINEINPUTSTREAM_METHODS(HIERARCHY_PURE_METHOD, HIERARCHY_PARAMETER)

protected:
    ~XLineInputStream() = default;
};
static_assert(uno::hasInterfaceLayout<XLineInputStream>,
              "the table layout is fixed by its callers");

} // namespace com::dax::mirl::hierarchy

namespace com::dax::mirl::uno {
template <> struct HIERARCHY_API TypeGetter<hierarchy::XLineInputStream> {
    static const Type& get();
};
template <> struct InterfaceDeclaration<hierarchy::XLineInputStream> {
    static constexpr const char* name = "com.dax.mirl.hierarchy.XLineInputStream";
    static constexpr InterfaceKey key = {0x3CF51E72, 0x8242, 0x11D3, 0x97AD00A0, 0x24AD2196};
    template <class Table> static void describe(Table& table) {
        HIERARCHY_XLINEINPUTSTREAM_METHODS(HIERARCHY_DESCRIBE_METHOD, HIERARCHY_DESCRIBE_PARAMETER)
    }
};
} // namespace com::dax::mirl::uno
