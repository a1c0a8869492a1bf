// com::dax::mirl::uno::Type: a type by class and name, and the typeOf<T>() getter.
#pragma once

#include "hierarchy/runtime/allocation_check.hpp"
#include "hierarchy/runtime/runtime_api.hpp"
#include "hierarchy/runtime/typelib/type_description.hpp"

#include <atomic>
#include <cstring>

namespace com::dax::mirl::uno {

using TypeClass = typelib_TypeClass;

class Type {
public:
    // Both throw std::bad_alloc when memory is short.
    Type() : Type(typelib_TypeClass_VOID, "void") {}
    Type(TypeClass typeClass, const char* name) {
        runtime::requireAllocated(typelib_typedescriptionreference_new(&ref, typeClass, name));
    }
    // Shares `r` (one reference taken).
    explicit Type(typelib_TypeDescriptionReference* r) : ref(r) {
        typelib_typedescriptionreference_acquire(ref);
    }
    Type(const Type& o) : Type(o.ref) {}
    Type& operator=(const Type& o) {
        typelib_typedescriptionreference_acquire(o.ref);
        typelib_typedescriptionreference_release(ref);
        ref = o.ref;
        return *this;
    }
    ~Type() { typelib_typedescriptionreference_release(ref); }

    TypeClass getTypeClass() const { return ref->typeClass; }
    const char* getTypeName() const { return ref->typeName; }
    typelib_TypeDescriptionReference* getTypeLibType() const { return ref; }

    bool equals(const Type& o) const { return typelib_typedescriptionreference_equals(ref, o.ref); }
    friend bool operator==(const Type& a, const Type& b) { return a.equals(b); }
    friend bool operator!=(const Type& a, const Type& b) { return !a.equals(b); }

private:
    typelib_TypeDescriptionReference* ref = nullptr;
};

// The one type getter: typeOf<T>() returns T's type and, on the first call in the
// process, registers its descriptions. Each type supplies TypeGetter<T>::get().
template <class T> struct TypeGetter;
template <class T> inline const Type& typeOf() {
    return TypeGetter<T>::get();
}

// Runs `build` once per process under the runtime's global mutex and publishes the
// type it returns only after `build` has finished (release store, acquire load), so
// that an unlocked reader never sees a type whose descriptions are incomplete.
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
