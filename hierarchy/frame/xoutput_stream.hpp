/// \file
/// com::dax::mirl::io::XOutputStream: writing a stream of bytes.
#pragma once

#include "hierarchy/frame/hierarchy_api.hpp"
#include "hierarchy/frame/interface_declaration.hpp"
#include "hierarchy/frame/io_exceptions.hpp"
#include "hierarchy/runtime/uno/sequence.hpp"
#include "hierarchy/runtime/uno/xinterface.hpp"

/// The methods of io::XOutputStream in table slot order, which callers compile against:
/// append only.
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

/// \class com::dax::mirl::io::XOutputStream
/// Writing a stream of bytes: "com.dax.mirl.io.XOutputStream", whose type is
/// uno::typeOf<io::XOutputStream>(). hierarchy::FileOutStream offers it.

/// \fn com::dax::mirl::io::XOutputStream::writeBytes
/// Writes all of `aData`.
/// \param aData the bytes.
/// \throws NotConnectedException when the stream is not connected.
/// \throws BufferSizeExceededException when the bytes do not fit the stream's buffers.
/// \throws IOException when the file or device behind the stream fails.
/// \throws uno::RuntimeException for a failure of another kind.

/// \fn com::dax::mirl::io::XOutputStream::flush
/// Hands the bytes written so far on to where the stream writes them.
/// \throws NotConnectedException when the stream is not connected.
/// \throws BufferSizeExceededException when the bytes do not fit the stream's buffers.
/// \throws IOException when the file or device behind the stream fails.
/// \throws uno::RuntimeException for a failure of another kind.

/// \fn com::dax::mirl::io::XOutputStream::closeOutput
/// Hands the bytes written on and closes the stream; later writes raise
/// NotConnectedException.
/// \throws NotConnectedException when the stream is not connected.
/// \throws BufferSizeExceededException when the bytes do not fit the stream's buffers.
/// \throws IOException when the file or device behind the stream fails.
/// \throws uno::RuntimeException for a failure of another kind.

HIERARCHY_INTERFACE(com::dax::mirl::io, XOutputStream, "com.dax.mirl.io.XOutputStream",
                    (0x31D8FDC2, 0x221E, 0x11D3, 0x9ECD0010, 0x5A677293),
                    HIERARCHY_XOUTPUTSTREAM_METHODS)
