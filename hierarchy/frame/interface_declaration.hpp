// How an interface of the library is declared once. Each interface header writes its
// methods as one list macro, METHODS(METHOD, PARAMETER), one METHOD(result, name,
// (exceptions...), PARAMETER(type, name)...) per method in slot order, and hands it to
// HIERARCHY_INTERFACE with the interface's namespace, class name, type name and key.
// That expands the list once into the class's pure virtual methods and once into the
// method descriptions that its type getter registers, so that the table slots and the
// registered positions cannot disagree.
//
// Parameter directions follow the binding: a non-const reference is an out parameter,
// anything else an in parameter. Type classes and names come from UnoType.
#pragma once

#include "hierarchy/frame/hierarchy_api.hpp"
#include "hierarchy/runtime/uno/exception.hpp"
#include "hierarchy/runtime/uno/reference.hpp"
#include "hierarchy/runtime/uno/sequence.hpp"
#include "hierarchy/runtime/uno/type.hpp"
#include "hierarchy/runtime/uno/xinterface.hpp"

#include <cstdint>
#include <type_traits>

namespace com::dax::mirl::uno {

// The five numbers of an interface key.
struct InterfaceKey {
    uint32_t k1;
    uint16_t k2;
    uint16_t k3;
    uint32_t k4;
    uint32_t k5;
};

// Specialised beside each interface: `name`, `key` and `describe(table)`.
template <class Interface> struct InterfaceDeclaration;

// The registered name of an exception type, specialised beside the exception.
template <class E> struct ExceptionName;
template <> struct ExceptionName<Exception> {
    static constexpr const char* value = "com.dax.mirl.uno.Exception";
};
template <> struct ExceptionName<RuntimeException> {
    static constexpr const char* value = "com.dax.mirl.uno.RuntimeException";
};

// The exceptions a method may raise, in the order they are registered.
template <class... E> struct Raises {};

// Type class and name of a parameter or result type; `build` makes what the type needs
// registered before a method may name it (nothing for simple types).
template <class T> struct UnoType;
template <> struct UnoType<void> {
    static constexpr TypeClass typeClass = typelib_TypeClass_VOID;
    static const char* name() { return "void"; }
    static void build() {}
};
template <> struct UnoType<int32_t> {
    static constexpr TypeClass typeClass = typelib_TypeClass_LONG;
    static const char* name() { return "long"; }
    static void build() {}
};
template <> struct UnoType<int64_t> {
    static constexpr TypeClass typeClass = typelib_TypeClass_HYPER;
    static const char* name() { return "hyper"; }
    static void build() {}
};
template <> struct UnoType<Sequence<int8_t>> {
    static constexpr TypeClass typeClass = typelib_TypeClass_SEQUENCE;
    static const char* name() { return "[]byte"; }
    static void build() { typeOf<Sequence<int8_t>>(); }
};
// An interface is named only; its own getter builds it when it is first queried.
template <class I> struct UnoType<Reference<I>> {
    static constexpr TypeClass typeClass = typelib_TypeClass_INTERFACE;
    static const char* name() { return InterfaceDeclaration<I>::name; }
    static void build() {}
};

template <class T> using UnoTypeOf = UnoType<std::remove_cv_t<std::remove_reference_t<T>>>;

// Callers compile against an interface's table: one table pointer and no data, its
// slots XInterface's three and then the interface's methods in the order of its list.
// Each interface header holds its class to this with a static_assert.
template <class I>
constexpr bool hasInterfaceLayout = std::is_polymorphic_v<I>&& std::is_base_of_v<XInterface, I> &&
                                    sizeof(I) == sizeof(void*);

// True for an out parameter: a non-const lvalue reference.
template <class T>
constexpr bool isOutParameter =
    std::is_lvalue_reference_v<T> && !std::is_const_v<std::remove_reference_t<T>>;

} // namespace com::dax::mirl::uno

#define HIERARCHY_UNPARENTHESISE(...) __VA_ARGS__

/// Stands for the parameters of a method that takes none:
/// `METHOD(int64_t, getLength, (io::IOException), HIERARCHY_NO_PARAMETERS)`. It expands to
/// nothing, so the method list hands every METHOD at least one argument after its
/// exceptions, as ISO C++17 requires of a variadic macro (a header compiled with
/// -Wpedantic stays free of warnings).
#define HIERARCHY_NO_PARAMETERS

// Expansions of an interface's method list in its class body.
#define HIERARCHY_PURE_METHOD(result, methodName, raises, ...)                                     \
    virtual result methodName(__VA_ARGS__) = 0;
#define HIERARCHY_PARAMETER(type, parameterName) type parameterName

// Expansions of the same list in InterfaceDeclaration::describe(Table& table).
#define HIERARCHY_DESCRIBE_METHOD(result, methodName, raises, ...)                                 \
    table.template addMethod<result,                                                               \
                             ::com::dax::mirl::uno::Raises<HIERARCHY_UNPARENTHESISE raises>>(      \
        #methodName, {__VA_ARGS__});
#define HIERARCHY_DESCRIBE_PARAMETER(type, parameterName)                                          \
    table.template parameter<type>(#parameterName)

// The interface class `Namespace::Interface` with the methods of `METHODS`, its type
// getter, and its declaration for the getter: type name `typeName`, `interfaceKey` as
// (k1, k2, k3, k4, k5).
#define HIERARCHY_INTERFACE(Namespace, Interface, typeName, interfaceKey, METHODS)                 \
    namespace Namespace {                                                                          \
    class HIERARCHY_API Interface : public ::com::dax::mirl::uno::XInterface {                     \
    public:                                                                                        \
        METHODS(HIERARCHY_PURE_METHOD, HIERARCHY_PARAMETER)                                        \
                                                                                                   \
    protected:                                                                                     \
        ~Interface() = default;                                                                    \
    };                                                                                             \
    static_assert(::com::dax::mirl::uno::hasInterfaceLayout<Interface>,                            \
                  "the table layout is fixed by its callers");                                     \
    }                                                                                              \
    namespace com::dax::mirl::uno {                                                                \
    template <> struct HIERARCHY_API TypeGetter<Namespace::Interface> {                            \
        static const Type& get();                                                                  \
    };                                                                                             \
    template <> struct InterfaceDeclaration<Namespace::Interface> {                                \
        static constexpr const char* name = typeName;                                              \
        static constexpr InterfaceKey key = {HIERARCHY_UNPARENTHESISE interfaceKey};               \
        template <class Table> static void describe(Table& table) {                                \
            METHODS(HIERARCHY_DESCRIBE_METHOD, HIERARCHY_DESCRIBE_PARAMETER)                       \
        }                                                                                          \
    };                                                                                             \
    }
