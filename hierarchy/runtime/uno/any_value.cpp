// Any values: a type reference and a value, held in place when it fits a pointer.
#include "hierarchy/runtime/uno/data.hpp"

#include "hierarchy/runtime/uno/detail/type_sizes.hpp"
#include "hierarchy/runtime/uno/detail/value_by_class.hpp"

#include <cstdlib>

namespace {

using namespace com::dax::mirl::runtime::detail;

// Treats the any as raw memory: whatever it held is overwritten without being released. The
// reference taken on the void type is given back by uno_any_destruct.
void makeEmptyAny(uno_Any* a) noexcept {
    a->type = voidTypeReference();
    typelib_typedescriptionreference_acquire(a->type);
    a->data = nullptr;
    a->reserved = nullptr;
}

} // namespace

extern "C" {

bool uno_any_construct(uno_Any* any, void* value, typelib_TypeDescription* type) {
    return uno_any_constructByRef(any, value, type ? type->weakRef : nullptr);
}

// Every path, failed ones included, leaves a constructed any, so the caller must destruct it even
// after false.
bool uno_any_constructByRef(uno_Any* any, void* value, typelib_TypeDescriptionReference* type) {
    if (value == nullptr || type == nullptr || type->typeClass == typelib_TypeClass_VOID) {
        makeEmptyAny(any);
        return true;
    }
    size_t n = valueSize(type->typeClass);
    // A class without a known size can't be held; the result is the empty any and still counts as
    // success.
    if (n == 0) {
        makeEmptyAny(any);
        return true;
    }
    void* storage = &any->reserved;
    // With 8-byte pointers, a hyper (8 bytes) stays in the any's own reserved field, while
    // anything larger gets a heap block.
    if (n > sizeof(void*)) {
        storage = std::malloc(n);
        if (storage == nullptr) {
            makeEmptyAny(any);
            return false;
        }
    }
    if (!copyByClass(storage, value, type->typeClass)) {
        // The failed copy left the default value, which may hold references of its own.
        destructByClass(storage, type->typeClass);
        if (storage != &any->reserved)
            std::free(storage);
        makeEmptyAny(any);
        return false;
    }
    // Taken only once the copy has succeeded, so the failure paths above have no type reference to
    // give back.
    typelib_typedescriptionreference_acquire(type);
    any->type = type;
    any->data = storage;
    if (storage != &any->reserved)
        any->reserved = nullptr;
    return true;
}

// Rebuilds from the value rather than copying fields, since an in-place value's data pointer
// refers to its own any.
bool uno_any_copy(uno_Any* destination, const uno_Any* source) {
    return uno_any_constructByRef(destination, source->data, source->type);
}

void uno_any_destruct(uno_Any* any) {
    if (any->data) {
        destructByClass(any->data, any->type->typeClass);
        if (any->data != &any->reserved)
            std::free(any->data);
    }
    typelib_typedescriptionreference_release(any->type);
    any->type = nullptr;
    any->data = nullptr;
}
}
