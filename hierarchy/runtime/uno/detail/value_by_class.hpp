// Inside the runtime: construction, copy and destruction of one value by its type class,
// shared by the generic value operations and the any values (not exported). `memory`
// is storage of the class's value size (type_sizes.hpp).
#pragma once

#include "hierarchy/runtime/typelib/type_description.hpp"

namespace com::dax::mirl::runtime::detail {

// The shared reference to "void", a static object that lives as long as the process
// and is never freed; callers take their own reference on it.
typelib_TypeDescriptionReference* voidTypeReference();

// The default value: zero, the empty string or sequence, the type "void", the empty any,
// a null interface.
void constructByClass(void* memory, typelib_TypeClass typeClass);
// A copy of the value at `source` into uninitialised `destination`, sharing what is
// counted. False when memory is short (only an any may need it); `destination` then
// holds the default value.
bool copyByClass(void* destination, void* source, typelib_TypeClass typeClass) noexcept;
void destructByClass(void* memory, typelib_TypeClass typeClass) noexcept;

} // namespace com::dax::mirl::runtime::detail
