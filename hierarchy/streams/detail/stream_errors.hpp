// How the streams report a failure: the stream's file and the system's description of
// the error number, as the message of the exception that the failing operation's
// interface declares.
#pragma once

#include "hierarchy/runtime/rtl/ostring.hpp"
#include "hierarchy/runtime/rtl/oustring.hpp"
#include "hierarchy/runtime/uno/xinterface.hpp"

namespace com::dax::mirl::hierarchy::detail {

// The system's text for an error number, such as "No space left on device".
rtl::OUString systemErrorText(int errorNumber);
// "<path>: <text of errorNumber>", such as "/mnt/f: No space left on device"; just the
// text for an empty path (a stream over a file that another part of the library opened).
// The path's bytes are read as UTF-8, those that are not as U+FFFD.
rtl::OUString fileErrorText(const rtl::OString& path, int errorNumber);

// io::IOException with fileErrorText(), from the stream `context`.
[[noreturn]] void raiseIOException(int errorNumber, const rtl::OString& path,
                                   uno::XInterface* context);
// uno::RuntimeException with fileErrorText(), for operations that declare nothing else.
[[noreturn]] void raiseRuntimeException(int errorNumber, const rtl::OString& path,
                                        uno::XInterface* context);
// io::NotConnectedException for a write to the closed output stream `context` of `path`.
// With the `openError` of a file that never opened, the message tells why: "<path>:
// cannot open for writing: <text>"; otherwise "<path>: the stream is closed".
[[noreturn]] void raiseNotConnected(const rtl::OString& path, int openError,
                                    uno::XInterface* context);
// lang::IllegalArgumentException for the argument at `position` (counted from 0).
[[noreturn]] void raiseIllegalArgument(const char* message, int16_t position,
                                       uno::XInterface* context);

} // namespace com::dax::mirl::hierarchy::detail
