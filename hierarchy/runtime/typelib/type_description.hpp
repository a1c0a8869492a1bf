// The runtime's type library: counted references to types (class and name) and the
// descriptions registered for them. Names are zero-terminated 8-bit texts.
//
// Functions that make a reference or a description take an out pointer; whatever it
// held before is released. Those that allocate return false when memory is short,
// leaving *out as it was and keeping nothing of what they had begun; they never throw.
// (uno::Type and the registration helpers turn that result into std::bad_alloc.)
#pragma once

#include "hierarchy/runtime/runtime_api.hpp"
#include "hierarchy/runtime/typelib/type_class.hpp"

#include <cstdint>

extern "C" {

struct typelib_TypeDescription;

// A type by class and name; it finds its description in the registry on demand.
struct typelib_TypeDescriptionReference {
    int32_t refCount;
    typelib_TypeClass typeClass;
    char* typeName;
};

// Common head of every description.
struct typelib_TypeDescription {
    int32_t refCount;
    typelib_TypeClass typeClass;
    char* typeName;
    // Reference to this type itself (class and name).
    typelib_TypeDescriptionReference* weakRef;
};

// Struct and exception descriptions (type classes 17 and 19).
struct typelib_CompoundTypeDescription {
    typelib_TypeDescription base;
    typelib_TypeDescriptionReference* baseType; // null when there is none
    int32_t memberCount;
    typelib_TypeDescriptionReference** memberTypes;
    char** memberNames;
};

// Sequence descriptions (type class 20).
struct typelib_IndirectTypeDescription {
    typelib_TypeDescription base;
    typelib_TypeDescriptionReference* elementType;
};

// Interface descriptions (type class 22).
struct typelib_InterfaceTypeDescription {
    typelib_TypeDescription base;
    uint32_t uik1;
    uint16_t uik2;
    uint16_t uik3;
    uint32_t uik4;
    uint32_t uik5;
    typelib_TypeDescriptionReference* baseType; // null for the root interface
    int32_t memberCount;
    typelib_TypeDescriptionReference** members; // method references (type class 25)
};

struct typelib_MethodParameter {
    char* name;
    typelib_TypeDescriptionReference* type;
    bool in;
    bool out;
};

// Interface method descriptions (type class 25), named "Interface::method".
struct typelib_InterfaceMethodTypeDescription {
    typelib_TypeDescription base;
    int32_t position;
    bool oneWay;
    typelib_TypeDescriptionReference* returnType;
    int32_t paramCount;
    typelib_MethodParameter* params;
    int32_t exceptionCount;
    typelib_TypeDescriptionReference** exceptions; // exception types (class 19)
};

// Initialisers for the constructors below.
struct typelib_CompoundMember_Init {
    typelib_TypeClass typeClass;
    const char* typeName;
    const char* memberName;
};

struct typelib_Parameter_Init {
    typelib_TypeClass typeClass;
    const char* typeName;
    const char* name;
    bool in;
    bool out;
};

RT_API bool typelib_typedescriptionreference_new(typelib_TypeDescriptionReference** out,
                                                 typelib_TypeClass typeClass, const char* name);
RT_API void typelib_typedescriptionreference_acquire(typelib_TypeDescriptionReference* ref);
RT_API void typelib_typedescriptionreference_release(typelib_TypeDescriptionReference* ref);
// The registered description of the type, or null when none is registered (no
// allocation).
RT_API void typelib_typedescriptionreference_getDescription(typelib_TypeDescription** out,
                                                            typelib_TypeDescriptionReference* ref);
// True when both name the same type (same class and name).
RT_API bool typelib_typedescriptionreference_equals(const typelib_TypeDescriptionReference* a,
                                                    const typelib_TypeDescriptionReference* b);

// A new description. For structs and exceptions `type` is the base (or null) and the
// members follow; for sequences `type` is the element type and there are no members;
// for simple types both are unused.
RT_API bool typelib_typedescription_new(typelib_TypeDescription** out, typelib_TypeClass typeClass,
                                        const char* name, typelib_TypeDescriptionReference* type,
                                        int32_t memberCount,
                                        const typelib_CompoundMember_Init* members);
RT_API bool typelib_typedescription_newInterface(typelib_InterfaceTypeDescription** out,
                                                 const char* name, uint32_t uik1, uint16_t uik2,
                                                 uint16_t uik3, uint32_t uik4, uint32_t uik5,
                                                 typelib_TypeDescriptionReference* baseType,
                                                 int32_t memberCount,
                                                 typelib_TypeDescriptionReference** members);
RT_API bool typelib_typedescription_newInterfaceMethod(
    typelib_InterfaceMethodTypeDescription** out, int32_t position, bool oneWay, const char* name,
    typelib_TypeClass returnTypeClass, const char* returnTypeName, int32_t paramCount,
    const typelib_Parameter_Init* params, int32_t exceptionCount,
    const char* const* exceptionNames);
// Enters the description into the registry under its name, replacing an earlier one.
// False, with the registry as it was, when memory is short; a null description is
// nothing to enter and gives true.
RT_API bool typelib_typedescription_register(typelib_TypeDescription** description);
RT_API void typelib_typedescription_acquire(typelib_TypeDescription* description);
RT_API void typelib_typedescription_release(typelib_TypeDescription* description);

// Registry inspection: the description registered under `name` (null if none), and
// how many times a description has been registered under it. Neither allocates.
RT_API void typelib_typedescription_getByName(typelib_TypeDescription** out, const char* name);
RT_API int32_t typelib_typedescription_registrationCount(const char* name);
}
