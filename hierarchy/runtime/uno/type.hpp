/// \file
/// com::dax::mirl::uno::Type: a type by class and name, and the typeOf<T>() getter.
#pragma once

#include "hierarchy/runtime/allocation_check.hpp"
#include "hierarchy/runtime/runtime_api.hpp"
#include "hierarchy/runtime/typelib/type_description.hpp"

#include <atomic>
#include <cstring>

namespace com::dax::mirl::uno {

/// The class of a type (typelib_TypeClass).
using TypeClass = typelib_TypeClass;

/// A type by class and name: a counted typelib_TypeDescriptionReference.
///
/// Two types are equal when their classes and names are. A type does not need a
/// registered description; typeOf() gives the types whose descriptions are registered.
///
/// \par Threads
/// The reference never changes and its count is atomic, so copies of one type may be used
/// and destroyed in different threads at once; one Type object is not to be assigned in
/// one thread while another uses it.
class Type {
public:
    /// The "void" type. Raises `std::bad_alloc` when memory is short.
    Type() : Type(typelib_TypeClass_VOID, "void") {}
    /// The type of class `typeClass` named `name`. Raises `std::bad_alloc` when memory is
    /// short.
    /// \param typeClass the type's class.
    /// \param name the type's name (copied), such as "com.dax.mirl.io.XInputStream".
    Type(TypeClass typeClass, const char* name) {
        runtime::requireAllocated(typelib_typedescriptionreference_new(&m_ref, typeClass, name));
    }
    /// The type `r` names, sharing it (one reference taken). Never fails.
    /// \param r the reference (not null).
    explicit Type(typelib_TypeDescriptionReference* r) : m_ref(r) {
        typelib_typedescriptionreference_acquire(m_ref);
    }
    /// Shares the reference of `o`. Never fails.
    /// \param o the type to copy.
    Type(const Type& o) : Type(o.m_ref) {}
    /// Shares the reference of `o`, taking it before the old one is given back. Never
    /// fails.
    /// \param o the type to copy.
    /// \return this type.
    // NOLINTNEXTLINE(bugprone-unhandled-self-assignment): the new one is taken first
    Type& operator=(const Type& o) {
        typelib_typedescriptionreference_acquire(o.m_ref);
        typelib_typedescriptionreference_release(m_ref);
        m_ref = o.m_ref;
        return *this;
    }
    /// Gives back the reference.
    ~Type() { typelib_typedescriptionreference_release(m_ref); }

    /// The type's class.
    /// \return the class.
    TypeClass getTypeClass() const { return m_ref->typeClass; }
    /// The type's name.
    /// \return the zero-terminated name, valid while this type lives.
    const char* getTypeName() const { return m_ref->typeName; }
    /// The reference, for the C functions; no reference is taken.
    /// \return the reference, valid while this type lives.
    typelib_TypeDescriptionReference* getTypeLibType() const { return m_ref; }

    /// Whether both name the same type.
    /// \param o the other type.
    /// \return true for the same class and name.
    bool equals(const Type& o) const {
        return typelib_typedescriptionreference_equals(m_ref, o.m_ref);
    }
    /// The same type, as equals().
    /// \param a a type.
    /// \param b another type.
    /// \return whether they are the same.
    friend bool operator==(const Type& a, const Type& b) { return a.equals(b); }
    /// Different types, as !equals().
    /// \param a a type.
    /// \param b another type.
    /// \return whether they differ.
    friend bool operator!=(const Type& a, const Type& b) { return !a.equals(b); }

private:
    typelib_TypeDescriptionReference* m_ref = nullptr;
};

/// The getter of T's type, specialised for each type of the runtime and the library in the
/// header that declares the type: `static const Type& get()` returns what typeOf<T>()
/// returns.
/// \tparam T the C++ type.
template <class T> struct TypeGetter;
/// The type of `T`, with its descriptions registered.
///
/// The first call in the process registers the descriptions the type needs (an interface
/// with its methods and the types they name), once, under the runtime's global mutex; later
/// calls only read. Any thread may call it at any time.
/// \tparam T an interface, an exception, awt::Size, Sequence<int8_t>, Any, Type or
///     `int8_t`.
/// \return the type, kept for the life of the process. Raises `std::bad_alloc` when memory
///     is short on the first call; a later call tries again.
template <class T> inline const Type& typeOf() {
    return TypeGetter<T>::get();
}

/// Runs `build` once per process under the runtime's global mutex and publishes the
/// type it returns only after `build` has finished (release store, acquire load), so
/// that an unlocked reader never sees a type whose descriptions are incomplete.
///
/// A getter that calls another getter inside `build` takes the global mutex again, which
/// is recursive. When `build` raises, nothing is published and a later call builds again.
/// \param slot where the type is published; null until then.
/// \param build makes the type: `const Type* build()`, kept for the life of the process.
/// \return the published type.
template <class Build> const Type& buildOnce(std::atomic<const Type*>& slot, Build build);

} // namespace com::dax::mirl::uno

#include "hierarchy/runtime/osl/mutex.hpp"

namespace com::dax::mirl::uno {

template <class Build> const Type& buildOnce(std::atomic<const Type*>& slot, Build build) {
    const Type* t = slot.load(std::memory_order_acquire);
    if (t == nullptr) {
        osl::MutexGuard guard(*osl_getGlobalMutex());
        t = slot.load(std::memory_order_relaxed);
        if (t == nullptr) {
            t = build(); // kept for the life of the process
            slot.store(t, std::memory_order_release);
        }
    }
    return *t;
}

} // namespace com::dax::mirl::uno
