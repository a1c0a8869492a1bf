// The system's description of an error number, as the message of a raised exception.
#pragma once

#include "hierarchy/runtime/rtl/oustring.hpp"

namespace com::dax::mirl::hierarchy::detail {

rtl::OUString systemErrorText(int errorNumber);

} // namespace com::dax::mirl::hierarchy::detail
