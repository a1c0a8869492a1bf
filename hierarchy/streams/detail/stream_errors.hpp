// How the streams report a failure: the system's description of its error number as the
// message of the exception that the failing operation's interface declares.
#pragma once

#include "hierarchy/runtime/rtl/oustring.hpp"
#include "hierarchy/runtime/uno/xinterface.hpp"

namespace com::dax::mirl::hierarchy::detail {

// The system's text for an error number, such as "No space left on device".
rtl::OUString systemErrorText(int errorNumber);

// io::IOException with the text of `errorNumber`, from the stream `context`.
[[noreturn]] void raiseIOException(int errorNumber, uno::XInterface* context);
// uno::RuntimeException with the text of `errorNumber`, for operations that declare
// nothing else.
[[noreturn]] void raiseRuntimeException(int errorNumber, uno::XInterface* context);
// lang::IllegalArgumentException for the argument at `position` (counted from 0).
[[noreturn]] void raiseIllegalArgument(const char* message, int16_t position,
                                       uno::XInterface* context);

} // namespace com::dax::mirl::hierarchy::detail
