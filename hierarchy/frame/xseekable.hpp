/// \file
/// com::dax::mirl::io::XSeekable: positioning within a stream.
#pragma once

#include "hierarchy/frame/hierarchy_api.hpp"
#include "hierarchy/frame/interface_declaration.hpp"
#include "hierarchy/frame/io_exceptions.hpp"
#include "hierarchy/runtime/uno/xinterface.hpp"

#include <cstdint>

/// The methods of io::XSeekable in table slot order, which callers compile against: append
/// only.
#define HIERARCHY_XSEEKABLE_METHODS(METHOD, PARAMETER)                                             \
    METHOD(void, seek, (lang::IllegalArgumentException, io::IOException, uno::RuntimeException),   \
           PARAMETER(int64_t, location))                                                           \
    METHOD(int64_t, getPosition, (io::IOException, uno::RuntimeException),                         \
           HIERARCHY_NO_PARAMETERS)                                                                \
    METHOD(int64_t, getLength, (io::IOException, uno::RuntimeException), HIERARCHY_NO_PARAMETERS)

/// \class com::dax::mirl::io::XSeekable
/// Positioning within a stream: "com.dax.mirl.io.XSeekable", whose type is
/// uno::typeOf<io::XSeekable>().
///
/// Positions and lengths are 64-bit byte offsets from the beginning; the streams of the
/// library hold them within 0 to 2^31 - 1 (hierarchy::FileInStream,
/// hierarchy::FileOutStream).

/// \fn com::dax::mirl::io::XSeekable::seek
/// Goes to `location` bytes from the beginning.
/// \param location the new position.
/// \throws lang::IllegalArgumentException for a location that is not a position.
/// \throws IOException when the file or device behind the stream fails.
/// \throws uno::RuntimeException for a failure of another kind.

/// \fn com::dax::mirl::io::XSeekable::getPosition
/// The position.
/// \return the offset of the next byte read or written.
/// \throws IOException when the file or device behind the stream fails.
/// \throws uno::RuntimeException for a failure of another kind.

/// \fn com::dax::mirl::io::XSeekable::getLength
/// The length of the stream.
/// \return its length in bytes.
/// \throws IOException when the file or device behind the stream fails.
/// \throws uno::RuntimeException for a failure of another kind.

HIERARCHY_INTERFACE(com::dax::mirl::io, XSeekable, "com.dax.mirl.io.XSeekable",
                    (0xA70C54B0, 0xA297, 0x11D3, 0xABD600A0, 0x249D5590),
                    HIERARCHY_XSEEKABLE_METHODS)
