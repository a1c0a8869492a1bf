/// \file
/// com::dax::mirl::io::XInputStream: reading a stream of bytes.
#pragma once

#include "hierarchy/frame/hierarchy_api.hpp"
#include "hierarchy/frame/interface_declaration.hpp"
#include "hierarchy/frame/io_exceptions.hpp"
#include "hierarchy/runtime/uno/sequence.hpp"
#include "hierarchy/runtime/uno/xinterface.hpp"

#include <cstdint>

/// The methods of io::XInputStream in table slot order, which callers compile against:
/// append only. available and closeInput cannot raise the buffer-size exception.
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

/// \class com::dax::mirl::io::XInputStream
/// Reading a stream of bytes: "com.dax.mirl.io.XInputStream", whose type is
/// uno::typeOf<io::XInputStream>().
///
/// An object offers it through XInterface::queryInterface(); hierarchy::FileInStream does,
/// and its page says what each method does on a file. The methods may raise the
/// exceptions they declare; a closed stream of the library raises none of them.

/// \fn com::dax::mirl::io::XInputStream::readBytes
/// Reads up to `nBytesToRead` bytes, waiting until they are there or the stream ends.
/// \param aData becomes exactly the bytes read.
/// \param nBytesToRead the most bytes to read.
/// \return the number of bytes read: fewer than asked only at the end of the stream.
/// \throws NotConnectedException when the stream is not connected.
/// \throws BufferSizeExceededException when the bytes do not fit the stream's buffers.
/// \throws IOException when the file or device behind the stream fails.
/// \throws uno::RuntimeException for a failure of another kind.

/// \fn com::dax::mirl::io::XInputStream::readSomeBytes
/// Reads up to `nMaxBytesToRead` bytes, giving what is there once at least one byte is
/// (or the stream has ended).
/// \param aData becomes exactly the bytes read.
/// \param nMaxBytesToRead the most bytes to read.
/// \return the number of bytes read; 0 at the end of the stream.
/// \throws NotConnectedException when the stream is not connected.
/// \throws BufferSizeExceededException when the bytes do not fit the stream's buffers.
/// \throws IOException when the file or device behind the stream fails.
/// \throws uno::RuntimeException for a failure of another kind.

/// \fn com::dax::mirl::io::XInputStream::skipBytes
/// Passes over `nBytesToSkip` bytes.
/// \param nBytesToSkip how many bytes to pass over.
/// \throws NotConnectedException when the stream is not connected.
/// \throws BufferSizeExceededException when the bytes do not fit the stream's buffers.
/// \throws IOException when the file or device behind the stream fails.
/// \throws uno::RuntimeException for a failure of another kind.

/// \fn com::dax::mirl::io::XInputStream::available
/// The bytes that can be read without waiting.
/// \return their number.
/// \throws NotConnectedException when the stream is not connected.
/// \throws IOException when the file or device behind the stream fails.
/// \throws uno::RuntimeException for a failure of another kind.

/// \fn com::dax::mirl::io::XInputStream::closeInput
/// Closes the stream; later reads find nothing.
/// \throws NotConnectedException when the stream is not connected.
/// \throws IOException when the file or device behind the stream fails.
/// \throws uno::RuntimeException for a failure of another kind.

HIERARCHY_INTERFACE(com::dax::mirl::io, XInputStream, "com.dax.mirl.io.XInputStream",
                    (0x31D8FDC1, 0x221E, 0x11D3, 0x9ECD0010, 0x5A677293),
                    HIERARCHY_XINPUTSTREAM_METHODS)
