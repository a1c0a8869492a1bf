/// \file
/// The runtime's type library: counted references to types (class and name) and the
/// descriptions registered for them. Names are zero-terminated 8-bit texts.
///
/// Functions that make a reference or a description take an out pointer; whatever it
/// held before is released. Those that allocate return false when memory is short,
/// leaving *out as it was and keeping nothing of what they had begun; they never throw.
/// (uno::Type and the registration helpers turn that result into std::bad_alloc.)
///
/// References and descriptions are counted (atomically) and never change once made, so
/// they may be shared between threads. The registry has a lock of its own: registering
/// and looking up may run in any number of threads at once. The names given to the
/// constructors are copied.
#pragma once

#include "hierarchy/runtime/runtime_api.hpp"
#include "hierarchy/runtime/typelib/type_class.hpp"

#include <cstdint>

extern "C" {

struct typelib_TypeDescription;

/// A type by class and name; it finds its description in the registry on demand.
struct typelib_TypeDescriptionReference {
    int32_t refCount;            ///< Holders of the reference; managed by acquire and release.
    typelib_TypeClass typeClass; ///< The type's class.
    char* typeName;              ///< The type's name, owned by the reference.
};

/// Common head of every description.
struct typelib_TypeDescription {
    int32_t refCount;            ///< Holders of the description; managed by acquire and release.
    typelib_TypeClass typeClass; ///< The type's class.
    char* typeName;              ///< The type's name, owned by the description.
    /// Reference to this type itself (class and name).
    typelib_TypeDescriptionReference* weakRef;
};

/// Struct and exception descriptions (type classes 17 and 19).
struct typelib_CompoundTypeDescription {
    typelib_TypeDescription base;                   ///< The common head.
    typelib_TypeDescriptionReference* baseType;     ///< The base type; null when there is none.
    int32_t memberCount;                            ///< The number of members.
    typelib_TypeDescriptionReference** memberTypes; ///< The members' types, in order.
    char** memberNames;                             ///< The members' names, in order.
};

/// Sequence descriptions (type class 20).
struct typelib_IndirectTypeDescription {
    typelib_TypeDescription base;                  ///< The common head.
    typelib_TypeDescriptionReference* elementType; ///< The type of the elements.
};

/// Interface descriptions (type class 22).
struct typelib_InterfaceTypeDescription {
    typelib_TypeDescription base; ///< The common head.
    uint32_t uik1;                ///< First number of the interface's key.
    uint16_t uik2;                ///< Second number of the interface's key.
    uint16_t uik3;                ///< Third number of the interface's key.
    uint32_t uik4;                ///< Fourth number of the interface's key.
    uint32_t uik5;                ///< Fifth number of the interface's key.
    /// The base interface; null for the root interface.
    typelib_TypeDescriptionReference* baseType;
    int32_t memberCount; ///< The number of methods declared here (not the base's).
    /// The method references (type class 25), in table order.
    typelib_TypeDescriptionReference** members;
};

/// One parameter of a method description.
struct typelib_MethodParameter {
    char* name;                             ///< The parameter's name.
    typelib_TypeDescriptionReference* type; ///< The parameter's type.
    bool in;                                ///< The method reads the argument.
    bool out;                               ///< The method writes the argument.
};

/// Interface method descriptions (type class 25), named "Interface::method".
struct typelib_InterfaceMethodTypeDescription {
    typelib_TypeDescription base; ///< The common head.
    /// The method's slot in the interface's table, counting the base interfaces' slots.
    int32_t position;
    bool oneWay;                                  ///< The call does not wait for the method.
    typelib_TypeDescriptionReference* returnType; ///< The type of the result.
    int32_t paramCount;                           ///< The number of parameters.
    typelib_MethodParameter* params;              ///< The parameters, in order.
    int32_t exceptionCount;                       ///< The number of exceptions it may raise.
    /// The exception types (class 19) it may raise, in order.
    typelib_TypeDescriptionReference** exceptions;
};

/// A member of a struct or exception, for typelib_typedescription_new().
struct typelib_CompoundMember_Init {
    typelib_TypeClass typeClass; ///< The member's type class.
    const char* typeName;        ///< The member's type name.
    const char* memberName;      ///< The member's name.
};

/// A parameter of a method, for typelib_typedescription_newInterfaceMethod().
struct typelib_Parameter_Init {
    typelib_TypeClass typeClass; ///< The parameter's type class.
    const char* typeName;        ///< The parameter's type name.
    const char* name;            ///< The parameter's name.
    bool in;                     ///< The method reads the argument.
    bool out;                    ///< The method writes the argument.
};

/// Makes *out a new reference to the type of class `typeClass` named `name`.
/// \param[in,out] out the reference to replace (null or a reference).
/// \param typeClass the type's class.
/// \param name the type's name (copied); null counts as "".
/// \return false when memory is short (*out unchanged).
RT_API bool typelib_typedescriptionreference_new(typelib_TypeDescriptionReference** out,
                                                 typelib_TypeClass typeClass, const char* name);
/// Takes one more reference to `ref`.
/// \param ref the reference (not null).
RT_API void typelib_typedescriptionreference_acquire(typelib_TypeDescriptionReference* ref);
/// Gives back one reference to `ref`; the last one frees it.
/// \param ref the reference, or null (nothing happens).
RT_API void typelib_typedescriptionreference_release(typelib_TypeDescriptionReference* ref);
/// Makes *out the description registered under the name of `ref`. Never allocates.
/// \param[in,out] out replaced by the description (one reference taken for the caller),
///     or by null when none is registered; what it held before is released.
/// \param ref the type, or null (then nothing is found).
RT_API void typelib_typedescriptionreference_getDescription(typelib_TypeDescription** out,
                                                            typelib_TypeDescriptionReference* ref);
/// Whether both name the same type.
/// \param a a reference, or null.
/// \param b another reference, or null.
/// \return true for the same reference, or for the same class and name; false when only
///     one is null.
RT_API bool typelib_typedescriptionreference_equals(const typelib_TypeDescriptionReference* a,
                                                    const typelib_TypeDescriptionReference* b);

/// Makes *out a new description, not yet registered.
///
/// For structs and exceptions `type` is the base (or null) and the members follow; for
/// sequences `type` is the element type and there are no members; for simple types both
/// are unused.
/// \param[in,out] out the description to replace (null or a description).
/// \param typeClass the type's class.
/// \param name the type's name (copied).
/// \param type the base type or the element type, or null; one reference is taken.
/// \param memberCount the number of `members`; 0 or less for none.
/// \param members the members of a struct or exception (names copied), or null.
/// \return false when memory is short (*out unchanged).
RT_API bool typelib_typedescription_new(typelib_TypeDescription** out, typelib_TypeClass typeClass,
                                        const char* name, typelib_TypeDescriptionReference* type,
                                        int32_t memberCount,
                                        const typelib_CompoundMember_Init* members);
/// Makes *out a new interface description, not yet registered.
/// \param[in,out] out the description to replace (null or a description).
/// \param name the interface's name (copied).
/// \param uik1 first number of the interface's key.
/// \param uik2 second number of the interface's key.
/// \param uik3 third number of the interface's key.
/// \param uik4 fourth number of the interface's key.
/// \param uik5 fifth number of the interface's key.
/// \param baseType the base interface (one reference taken), or null for the root.
/// \param memberCount the number of `members`; 0 or less for none.
/// \param members the method references in table order (one reference taken on each).
/// \return false when memory is short (*out unchanged).
RT_API bool typelib_typedescription_newInterface(typelib_InterfaceTypeDescription** out,
                                                 const char* name, uint32_t uik1, uint16_t uik2,
                                                 uint16_t uik3, uint32_t uik4, uint32_t uik5,
                                                 typelib_TypeDescriptionReference* baseType,
                                                 int32_t memberCount,
                                                 typelib_TypeDescriptionReference** members);
/// Makes *out a new interface method description, not yet registered.
/// \param[in,out] out the description to replace (null or a description).
/// \param position the method's slot in the interface's table.
/// \param oneWay the call does not wait for the method.
/// \param name the method's name, "Interface::method" (copied).
/// \param returnTypeClass the result's type class.
/// \param returnTypeName the result's type name (copied).
/// \param paramCount the number of `params`.
/// \param params the parameters in order (names copied).
/// \param exceptionCount the number of `exceptionNames`.
/// \param exceptionNames the names of the exception types it may raise (copied).
/// \return false when memory is short (*out unchanged).
RT_API bool typelib_typedescription_newInterfaceMethod(
    typelib_InterfaceMethodTypeDescription** out, int32_t position, bool oneWay, const char* name,
    typelib_TypeClass returnTypeClass, const char* returnTypeName, int32_t paramCount,
    const typelib_Parameter_Init* params, int32_t exceptionCount,
    const char* const* exceptionNames);
/// Enters the description into the registry under its name, replacing an earlier one.
///
/// The registry takes its own reference; the caller keeps its own and releases it.
/// \param[in] description points at the description; a null description is nothing to
///     enter.
/// \return true when entered (or for a null description); false, with the registry as
///     it was, when memory is short.
RT_API bool typelib_typedescription_register(typelib_TypeDescription** description);
/// Takes one more reference to `description`.
/// \param description the description (not null).
RT_API void typelib_typedescription_acquire(typelib_TypeDescription* description);
/// Gives back one reference to `description`; the last one frees it with all it holds.
/// \param description the description, or null (nothing happens).
RT_API void typelib_typedescription_release(typelib_TypeDescription* description);

/// Makes *out the description registered under `name`. Never allocates.
/// \param[in,out] out replaced by the description (one reference taken for the caller),
///     or by null when none is registered; what it held before is released.
/// \param name the type's name; null counts as "".
RT_API void typelib_typedescription_getByName(typelib_TypeDescription** out, const char* name);
/// How many times a description has been registered under `name`. Never allocates.
/// \param name the type's name; null counts as "".
/// \return the count; 0 when none was.
RT_API int32_t typelib_typedescription_registrationCount(const char* name);
}
