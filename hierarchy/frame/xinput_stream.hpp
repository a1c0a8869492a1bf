// com::dax::mirl::io::XInputStream: reading a stream of bytes.
#pragma once

#include "hierarchy/frame/hierarchy_api.hpp"
#include "hierarchy/frame/interface_declaration.hpp"
#include "hierarchy/frame/io_exceptions.hpp"
#include "hierarchy/runtime/uno/sequence.hpp"
#include "hierarchy/runtime/uno/xinterface.hpp"

#include <cstdint>

// The methods in table slot order, which callers compile against: append only.
// available and closeInput cannot raise the buffer-size exception.
#define HIERARCHY_XINPUTSTREAM_METHODS(METHOD, PARAMETER)                                          \
    METHOD(int32_t, readBytes,                                                                     \
           (io::NotConnectedException, io::BufferSizeExceededException, io::IOException,           \
            uno::RuntimeException),                                                                \
           PARAMETER(uno::Sequence<int8_t>&, aData), PARAMETER(int32_t, nBytesToRead))             \
    METHOD(int32_t, readSomeBytes,                                                                 \
           (io::NotConnectedException, io::BufferSizeExceededException, io::IOException,           \
            uno::RuntimeException),                                                                \
           PARAMETER(uno::Sequence<int8_t>&, aData), PARAMETER(int32_t, nMaxBytesToRead))          \
    METHOD(void, skipBytes,                                                                        \
           (io::NotConnectedException, io::BufferSizeExceededException, io::IOException,           \
            uno::RuntimeException),                                                                \
           PARAMETER(int32_t, nBytesToSkip))                                                       \
    METHOD(int32_t, available,                                                                     \
           (io::NotConnectedException, io::IOException, uno::RuntimeException),                    \
           HIERARCHY_NO_PARAMETERS)                                                                \
    METHOD(void, closeInput, (io::NotConnectedException, io::IOException, uno::RuntimeException),  \
           HIERARCHY_NO_PARAMETERS)

HIERARCHY_INTERFACE(com::dax::mirl::io, XInputStream, "com.dax.mirl.io.XInputStream",
                    (0x31D8FDC1, 0x221E, 0x11D3, 0x9ECD0010, 0x5A677293),
                    HIERARCHY_XINPUTSTREAM_METHODS)
