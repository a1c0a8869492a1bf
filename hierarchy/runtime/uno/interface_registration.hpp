/// \file
/// Table-driven registration of an interface type: one description of the interface and
/// one per method, as a type getter does on its first call.
///
/// The tables (InterfaceSpec, MethodSpec, ParameterSpec) are read during the call only;
/// their texts are copied.
#pragma once

#include "hierarchy/runtime/runtime_api.hpp"
#include "hierarchy/runtime/uno/type.hpp"

#include <cstdint>

namespace com::dax::mirl::uno {

/// One parameter of a method.
struct ParameterSpec {
    TypeClass typeClass;  ///< The parameter's type class.
    const char* typeName; ///< The parameter's type name.
    const char* name;     ///< The parameter's name.
    bool in;              ///< The method reads the argument.
    bool out;             ///< The method writes the argument.
};

/// One method of an interface.
struct MethodSpec {
    const char* name;              ///< The method's name, without the interface prefix.
    bool oneWay;                   ///< The call does not wait for the method.
    TypeClass returnClass;         ///< The result's type class.
    const char* returnType;        ///< The result's type name.
    const ParameterSpec* params;   ///< The parameters, in order.
    int32_t paramCount;            ///< The number of parameters.
    const char* const* exceptions; ///< The names of the exceptions it may raise.
    int32_t exceptionCount;        ///< The number of exceptions.
};

/// An interface: its name, its key, its base and its methods in table order.
struct InterfaceSpec {
    const char* name;          ///< The interface's name, such as "com.dax.mirl.io.XSeekable".
    uint32_t key1;             ///< First number of the interface's key.
    uint16_t key2;             ///< Second number of the interface's key.
    uint16_t key3;             ///< Third number of the interface's key.
    uint32_t key4;             ///< Fourth number of the interface's key.
    uint32_t key5;             ///< Fifth number of the interface's key.
    const Type& (*base)();     ///< The getter of the base interface; null for the root.
    const MethodSpec* methods; ///< The methods, in table order.
    int32_t methodCount;       ///< The number of methods.
    /// Builds the types the methods use (sequences, exceptions) through their getters; may
    /// be null.
    void (*buildUsedTypes)();
};

/// Registers the interface and its methods: the methods' positions follow the base
/// interface's three slots, and their names are "Interface::method".
///
/// Call it with the global mutex held (buildOnce() does).
/// \param layout the interface.
/// \return the interface's type, allocated for the caller to keep for the life of the
///     process. Raises `std::bad_alloc` when memory is short; a later call registers again.
RT_API const Type* registerInterface(const InterfaceSpec& layout);

/// Registers a struct, exception or sequence description (one typelib_typedescription_new()
/// and one registration).
/// \param typeClass the type's class: typelib_TypeClass_STRUCT, typelib_TypeClass_EXCEPTION
///     or typelib_TypeClass_SEQUENCE.
/// \param name the type's name.
/// \param base the base type of a struct or exception (or null), the element type of a
///     sequence.
/// \param memberCount the number of `members`.
/// \param members the members of a struct or exception, or null.
/// \return the type, allocated for the caller to keep. Raises `std::bad_alloc` when memory
///     is short.
RT_API const Type* registerCompound(TypeClass typeClass, const char* name, const Type* base,
                                    int32_t memberCount,
                                    const typelib_CompoundMember_Init* members);

} // namespace com::dax::mirl::uno
