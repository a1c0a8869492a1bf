// com::dax::mirl::io::XConnectable: links to the neighbouring streams of a chain.
#pragma once

#include "hierarchy/frame/hierarchy_api.hpp"
#include "hierarchy/frame/interface_declaration.hpp"
#include "hierarchy/runtime/uno/reference.hpp"
#include "hierarchy/runtime/uno/xinterface.hpp"

// The methods in table slot order, which callers compile against: append only.
#define HIERARCHY_XCONNECTABLE_METHODS(METHOD, PARAMETER)                                          \
    METHOD(void, setPredecessor, (uno::RuntimeException),                                          \
           PARAMETER(const uno::Reference<io::XConnectable>&, aPredecessor))                       \
    METHOD(uno::Reference<io::XConnectable>, getPredecessor, (uno::RuntimeException),              \
           HIERARCHY_NO_PARAMETERS)                                                                \
    METHOD(void, setSuccessor, (uno::RuntimeException),                                            \
           PARAMETER(const uno::Reference<io::XConnectable>&, aSuccessor))                         \
    METHOD(uno::Reference<io::XConnectable>, getSuccessor, (uno::RuntimeException),                \
           HIERARCHY_NO_PARAMETERS)

HIERARCHY_INTERFACE(com::dax::mirl::io, XConnectable, "com.dax.mirl.io.XConnectable",
                    (0xB4D8EF41, 0x2FA7, 0x11D3, 0x9ED20010, 0x5A677293),
                    HIERARCHY_XCONNECTABLE_METHODS)
