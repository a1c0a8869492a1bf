/// \file
/// com::dax::mirl::hierarchy::XLineInputStream: the library's own interface for reading a
/// stream line by line.
#pragma once

#include "hierarchy/frame/hierarchy_api.hpp"
#include "hierarchy/frame/interface_declaration.hpp"
#include "hierarchy/runtime/uno/sequence.hpp"
#include "hierarchy/runtime/uno/xinterface.hpp"

/// The methods of hierarchy::XLineInputStream in table slot order, which callers compile
/// against: append only.
#define HIERARCHY_XLINEINPUTSTREAM_METHODS(METHOD, PARAMETER)                                      \
    METHOD(uno::Sequence<int8_t>, readLine, (uno::RuntimeException), HIERARCHY_NO_PARAMETERS)

/// \class com::dax::mirl::hierarchy::XLineInputStream
/// Reading a stream line by line: the library's own interface
/// "com.dax.mirl.hierarchy.XLineInputStream", whose type is
/// uno::typeOf<hierarchy::XLineInputStream>(). FileInStream offers it.

/// \fn com::dax::mirl::hierarchy::XLineInputStream::readLine
/// Reads the next line: up to LF, CR or CR LF, the terminator passed over.
/// \return the line's bytes followed by one 0 byte (an empty line is that one byte), or
///     an empty sequence at the end of the stream.
/// \throws uno::RuntimeException when the stream cannot be read (FileInStream::readLine()
///     says what then happens to the position).

HIERARCHY_INTERFACE(com::dax::mirl::hierarchy, XLineInputStream,
                    "com.dax.mirl.hierarchy.XLineInputStream",
                    (0x3CF51E72, 0x8242, 0x11D3, 0x97AD00A0, 0x24AD2196),
                    HIERARCHY_XLINEINPUTSTREAM_METHODS)
