/// \file
/// The runtime's one policy for a short memory: its C functions report it by their result
/// (false or null) and never throw; the C++ value classes pass that result through
/// requireAllocated, which raises std::bad_alloc.
#pragma once

#include "hierarchy/runtime/runtime_api.hpp"

#include <new>

namespace com::dax::mirl::runtime {

/// Turns the result of a C function of the runtime into the C++ policy.
/// \param allocated the function's result: false (or a null result) when memory was short.
/// \throws std::bad_alloc when `allocated` is false.
inline void requireAllocated(bool allocated) {
    if (!allocated)
        throw std::bad_alloc();
}

} // namespace com::dax::mirl::runtime
