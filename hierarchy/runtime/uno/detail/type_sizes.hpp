// Inside the runtime: storage sizes of values by type class, and the element size of a
// sequence type (not exported).
#pragma once

#include "hierarchy/runtime/typelib/type_description.hpp"

#include <cstddef>

namespace com::dax::mirl::runtime::detail {

// Size of one value of a fixed-size type class (numbers, booleans, characters, enums);
// 0 for the others.
size_t fixedSize(typelib_TypeClass typeClass) noexcept;

// Storage size of a value of the type class for the classes the value operations support
// (the fixed-size ones, strings, types, anys, sequences and interfaces); 0 for the others.
size_t valueSize(typelib_TypeClass typeClass) noexcept;

// Element size of a sequence type of fixed-size elements, from its description or else
// from its name ("[]byte" and the like); 0 when it has none.
size_t sequenceElementSize(const typelib_TypeDescription* sequenceType) noexcept;

} // namespace com::dax::mirl::runtime::detail
