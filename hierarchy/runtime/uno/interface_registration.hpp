// Table-driven registration of an interface type: one description of the interface and
// one per method, as a type getter does on its first call.
#pragma once

#include "hierarchy/runtime/runtime_api.hpp"
#include "hierarchy/runtime/uno/type.hpp"

#include <cstdint>

namespace com::dax::mirl::uno {

struct ParameterSpec {
    TypeClass typeClass;
    const char* typeName;
    const char* name;
    bool in;
    bool out;
};

struct MethodSpec {
    const char* name; // without the interface prefix
    bool oneWay;
    TypeClass returnClass;
    const char* returnType;
    const ParameterSpec* params;
    int32_t paramCount;
    const char* const* exceptions;
    int32_t exceptionCount;
};

struct InterfaceSpec {
    const char* name;
    uint32_t key1;
    uint16_t key2;
    uint16_t key3;
    uint32_t key4;
    uint32_t key5;
    const Type& (*base)(); // null for the root interface
    const MethodSpec* methods;
    int32_t methodCount;
    // Builds the types the methods use (sequences, exceptions) through their getters.
    void (*buildUsedTypes)();
};

// Registers the interface and its methods and returns the type to keep for the life of
// the process. Call it with the global mutex held (buildOnce does). Throws
// std::bad_alloc when memory is short; a later call registers again.
RT_API const Type* registerInterface(const InterfaceSpec& layout);

// Registers a struct, exception or sequence description (one typelib_typedescription_new
// and one registration) and returns the type to keep. `base` is the base type of a struct
// or exception (or null), and the element type of a sequence. Throws std::bad_alloc when
// memory is short.
RT_API const Type* registerCompound(TypeClass typeClass, const char* name, const Type* base,
                                    int32_t memberCount,
                                    const typelib_CompoundMember_Init* members);

} // namespace com::dax::mirl::uno
