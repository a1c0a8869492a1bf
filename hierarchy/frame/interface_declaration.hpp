/// \file
/// How an interface of the library is declared once. Each interface header writes its
/// methods as one list macro, METHODS(METHOD, PARAMETER), one METHOD(result, name,
/// (exceptions...), PARAMETER(type, name)...) per method in slot order, and hands it to
/// HIERARCHY_INTERFACE with the interface's namespace, class name, type name and key.
/// That expands the list once into the class's pure virtual methods and once into the
/// method descriptions that its type getter registers, so that the table slots and the
/// registered positions cannot disagree.
///
/// Parameter directions follow the binding: a non-const reference is an out parameter,
/// anything else an in parameter. Type classes and names come from UnoType.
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

/// The five numbers of an interface key.
struct InterfaceKey {
    uint32_t k1; ///< The first number.
    uint16_t k2; ///< The second number.
    uint16_t k3; ///< The third number.
    uint32_t k4; ///< The fourth number.
    uint32_t k5; ///< The fifth number.
};

/// What the type getter of `Interface` registers, specialised by HIERARCHY_INTERFACE
/// beside each interface: its type name `name`, its key `key`, and `describe(table)`,
/// which hands each method of its list to the registration table.
/// \tparam Interface the interface class.
template <class Interface> struct InterfaceDeclaration;

/// The registered name of an exception type, specialised beside the exception: `value`.
/// \tparam E the exception class.
template <class E> struct ExceptionName;
/// The registered name of uno::Exception.
template <> struct ExceptionName<Exception> {
    static constexpr const char* value = "com.dax.mirl.uno.Exception"; ///< The name.
};
/// The registered name of uno::RuntimeException.
template <> struct ExceptionName<RuntimeException> {
    static constexpr const char* value = "com.dax.mirl.uno.RuntimeException"; ///< The name.
};

/// The exceptions a method may raise, in the order they are registered.
/// \tparam E the exception classes.
template <class... E> struct Raises {};

/// Type class and name of a parameter or result type; `build` makes what the type needs
/// registered before a method may name it (nothing for simple types).
/// \tparam T the parameter's or result's type, without reference or const.
template <class T> struct UnoType;
/// `void` as a method result.
template <> struct UnoType<void> {
    static constexpr TypeClass typeClass = typelib_TypeClass_VOID; ///< The type class.
    /// \return "void".
    static const char* name() { return "void"; }
    /// Nothing to register.
    static void build() {}
};
/// `int32_t`, the type "long".
template <> struct UnoType<int32_t> {
    static constexpr TypeClass typeClass = typelib_TypeClass_LONG; ///< The type class.
    /// \return "long".
    static const char* name() { return "long"; }
    /// Nothing to register.
    static void build() {}
};
/// `int64_t`, the type "hyper".
template <> struct UnoType<int64_t> {
    static constexpr TypeClass typeClass = typelib_TypeClass_HYPER; ///< The type class.
    /// \return "hyper".
    static const char* name() { return "hyper"; }
    /// Nothing to register.
    static void build() {}
};
/// A byte sequence, the type "[]byte".
template <> struct UnoType<Sequence<int8_t>> {
    static constexpr TypeClass typeClass = typelib_TypeClass_SEQUENCE; ///< The type class.
    /// \return "[]byte".
    static const char* name() { return "[]byte"; }
    /// Registers the sequence type (typeOf<Sequence<int8_t>>()).
    static void build() { typeOf<Sequence<int8_t>>(); }
};
/// A reference to interface `I`. An interface is named only; its own getter builds it when
/// it is first queried.
/// \tparam I the interface.
template <class I> struct UnoType<Reference<I>> {
    static constexpr TypeClass typeClass = typelib_TypeClass_INTERFACE; ///< The type class.
    /// \return the interface's type name.
    static const char* name() { return InterfaceDeclaration<I>::name; }
    /// Nothing to register here.
    static void build() {}
};

/// UnoType of `T` without reference and const: the type of a parameter as it is written.
/// \tparam T the parameter's type.
template <class T> using UnoTypeOf = UnoType<std::remove_cv_t<std::remove_reference_t<T>>>;

/// Callers compile against an interface's table: one table pointer and no data, its
/// slots XInterface's three and then the interface's methods in the order of its list.
/// Each interface header holds its class to this with a static_assert.
/// \tparam I the interface class.
template <class I>
constexpr bool hasInterfaceLayout = std::is_polymorphic_v<I>&& std::is_base_of_v<XInterface, I> &&
                                    sizeof(I) == sizeof(void*);

/// True for an out parameter: a non-const lvalue reference.
/// \tparam T the parameter's type as written.
template <class T>
constexpr bool isOutParameter =
    std::is_lvalue_reference_v<T> && !std::is_const_v<std::remove_reference_t<T>>;

} // namespace com::dax::mirl::uno

/// Takes the parentheses off a list: `HIERARCHY_UNPARENTHESISE (a, b)` gives `a, b`.
#define HIERARCHY_UNPARENTHESISE(...) __VA_ARGS__

/// Stands for the parameters of a method that takes none:
/// `METHOD(int64_t, getLength, (io::IOException), HIERARCHY_NO_PARAMETERS)`. It expands to
/// nothing, so the method list hands every METHOD at least one argument after its
/// exceptions, as ISO C++17 requires of a variadic macro (a header compiled with
/// -Wpedantic stays free of warnings).
#define HIERARCHY_NO_PARAMETERS

/// The expansion of one METHOD of a method list in its interface's class body: a pure
/// virtual method.
#define HIERARCHY_PURE_METHOD(result, methodName, raises, ...)                                     \
    virtual result methodName(__VA_ARGS__) = 0;
/// The expansion of one PARAMETER in the class body: the parameter's declaration.
#define HIERARCHY_PARAMETER(type, parameterName) type parameterName

/// The expansion of one METHOD of a method list in InterfaceDeclaration::describe(Table&
/// table): the method's registration, with its result, exceptions and parameters.
#define HIERARCHY_DESCRIBE_METHOD(result, methodName, raises, ...)                                 \
    table.template addMethod<result,                                                               \
                             ::com::dax::mirl::uno::Raises<HIERARCHY_UNPARENTHESISE raises>>(      \
        #methodName, {__VA_ARGS__});
/// The expansion of one PARAMETER in describe(): the parameter's type and name.
#define HIERARCHY_DESCRIBE_PARAMETER(type, parameterName)                                          \
    table.template parameter<type>(#parameterName)

/// The interface class `Namespace::Interface` with the methods of `METHODS`, its type
/// getter, and its declaration for the getter: type name `typeName`, `interfaceKey` as
/// (k1, k2, k3, k4, k5).
///
/// The class derives from uno::XInterface alone and has a protected destructor; its type is
/// uno::typeOf<Namespace::Interface>(), whose getter the library defines, and which
/// registers the interface with its methods on the first call.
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
