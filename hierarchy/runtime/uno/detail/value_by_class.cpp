/*
 * Makes, copies and gives up one value in raw storage, with the type class alone choosing how. A
 * counted value is a pointer in the slot, so a copy shares the object and adds one reference,
 * which destructing that copy gives back. An any goes to its own functions, and the rest is plain
 * bytes. Construct and copy do not release what the slot held before, so a live value must be
 * destructed first.
 */
#include "hierarchy/runtime/uno/detail/value_by_class.hpp"

#include "hierarchy/runtime/uno/detail/type_sizes.hpp"

#include "hierarchy/runtime/rtl/string_data.hpp"
#include "hierarchy/runtime/uno/data.hpp"
#include "hierarchy/runtime/uno/xinterface.hpp"

#include <cstring>

namespace com::dax::mirl::runtime::detail {

typelib_TypeDescriptionReference* voidTypeReference() {
    // Made without allocating, so that an empty value can always be made. Its own count
    // of 1 is never dropped, so no release frees it.
    static char name[] = "void";
    static typelib_TypeDescriptionReference v = {1, typelib_TypeClass_VOID, name};
    return &v;
}

void constructByClass(void* m, typelib_TypeClass c) {
    switch (c) {
    case typelib_TypeClass_STRING:
        *static_cast<rtl_uString**>(m) = nullptr;
        rtl_uString_new(static_cast<rtl_uString**>(m));
        break;
    case typelib_TypeClass_TYPE: {
        // Every "void" names the same type, so the shared reference serves.
        typelib_TypeDescriptionReference* v = voidTypeReference();
        typelib_typedescriptionreference_acquire(v);
        *static_cast<typelib_TypeDescriptionReference**>(m) = v;
        break;
    }
    case typelib_TypeClass_ANY:
        // Null value and null type ask for the empty any. The result needs no check, because a
        // failure leaves the empty any too.
        uno_any_constructByRef(static_cast<uno_Any*>(m), nullptr, nullptr);
        break;
    case typelib_TypeClass_SEQUENCE:
        *static_cast<uno_Sequence**>(m) = uno_sequence_empty();
        break;
    case typelib_TypeClass_INTERFACE:
        *static_cast<void**>(m) = nullptr;
        break;
    default:
        // A class without a fixed size, such as a struct, gives 0 here, so the storage stays as it
        // was.
        std::memset(m, 0, fixedSize(c));
        break;
    }
}

namespace {

// Copies the counted pointer at `source`, taking one reference on it for the copy.
template <class T, class Acquire>
bool sharePointer(void* destination, void* source, Acquire acquire) noexcept {
    T* p = *static_cast<T**>(source);
    // The pointer is passed on unchecked, so the acquire function must accept whatever the slot
    // can hold.
    acquire(p);
    *static_cast<T**>(destination) = p;
    return true;
}

} // namespace

bool copyByClass(void* d, void* s, typelib_TypeClass c) noexcept {
    switch (c) {
    case typelib_TypeClass_STRING:
        return sharePointer<rtl_uString>(d, s, rtl_uString_acquire);
    case typelib_TypeClass_TYPE:
        return sharePointer<typelib_TypeDescriptionReference>(
            d, s, typelib_typedescriptionreference_acquire);
    case typelib_TypeClass_ANY:
        return uno_any_copy(static_cast<uno_Any*>(d), static_cast<uno_Any*>(s));
    case typelib_TypeClass_SEQUENCE:
        return sharePointer<uno_Sequence>(d, s, uno_sequence_acquire);
    case typelib_TypeClass_INTERFACE:
        // A null interface is a valid value, the one constructByClass() makes, so the call is
        // wrapped to skip it.
        return sharePointer<uno::XInterface>(d, s, [](uno::XInterface* i) {
            if (i)
                i->acquire();
        });
    default:
        std::memcpy(d, s, fixedSize(c));
        return true;
    }
}

// A counted pointer stays in the slot after its release, so the slot must be made again before it
// is read.
void destructByClass(void* m, typelib_TypeClass c) noexcept {
    switch (c) {
    case typelib_TypeClass_STRING:
        rtl_uString_release(*static_cast<rtl_uString**>(m));
        break;
    case typelib_TypeClass_TYPE:
        typelib_typedescriptionreference_release(
            *static_cast<typelib_TypeDescriptionReference**>(m));
        break;
    case typelib_TypeClass_ANY:
        uno_any_destruct(static_cast<uno_Any*>(m));
        break;
    case typelib_TypeClass_SEQUENCE:
        uno_sequence_release(*static_cast<uno_Sequence**>(m));
        break;
    case typelib_TypeClass_INTERFACE: {
        auto* i = *static_cast<uno::XInterface**>(m);
        if (i)
            i->release();
        break;
    }
    default:
        break;
    }
}

} // namespace com::dax::mirl::runtime::detail
