// com::dax::mirl::io::XOutputStream: writing a stream of bytes.
#pragma once

#include "hierarchy/frame/hierarchy_api.hpp"
#include "hierarchy/frame/interface_declaration.hpp"
#include "hierarchy/frame/io_exceptions.hpp"
#include "hierarchy/runtime/uno/sequence.hpp"
#include "hierarchy/runtime/uno/xinterface.hpp"

// The methods in table slot order, which callers compile against: append only.
#define HIERARCHY_XOUTPUTSTREAM_METHODS(METHOD, PARAMETER)                                         \
    METHOD(void, writeBytes,                                                                       \
           (io::NotConnectedException, io::BufferSizeExceededException, io::IOException,           \
            uno::RuntimeException),                                                                \
           PARAMETER(const uno::Sequence<int8_t>&, aData))                                         \
    METHOD(void, flush,                                                                            \
           (io::NotConnectedException, io::BufferSizeExceededException, io::IOException,           \
            uno::RuntimeException),                                                                \
           HIERARCHY_NO_PARAMETERS)                                                                \
    METHOD(void, closeOutput,                                                                      \
           (io::NotConnectedException, io::BufferSizeExceededException, io::IOException,           \
            uno::RuntimeException),                                                                \
           HIERARCHY_NO_PARAMETERS)

HIERARCHY_INTERFACE(com::dax::mirl::io, XOutputStream, "com.dax.mirl.io.XOutputStream",
                    (0x31D8FDC2, 0x221E, 0x11D3, 0x9ECD0010, 0x5A677293),
                    HIERARCHY_XOUTPUTSTREAM_METHODS)
