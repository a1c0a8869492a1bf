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
    METHOD(uno::Sequence<int8_t>, readLine, (uno::RuntimeException), HIERARCHY_NO_PARAMETERS)

HIERARCHY_INTERFACE(com::dax::mirl::hierarchy, XLineInputStream,
                    "com.dax.mirl.hierarchy.XLineInputStream",
                    (0x3CF51E72, 0x8242, 0x11D3, 0x97AD00A0, 0x24AD2196),
                    HIERARCHY_XLINEINPUTSTREAM_METHODS)
