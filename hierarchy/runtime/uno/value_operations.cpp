// The generic value operations, by type description.
#include "hierarchy/runtime/uno/data.hpp"

#include "hierarchy/runtime/uno/detail/type_sizes.hpp"
#include "hierarchy/runtime/uno/detail/value_by_class.hpp"

#include <cstring>

using namespace com::dax::mirl::runtime::detail;

extern "C" {

void uno_constructData(void* memory, typelib_TypeDescription* type) {
    constructByClass(memory, type->typeClass);
}

bool uno_copyData(void* destination, void* source, typelib_TypeDescription* type) {
    return copyByClass(destination, source, type->typeClass);
}

// The types must be equal, as nothing is converted here. The source may be the destination itself,
// because its value is copied before the old one is destroyed.
bool uno_assignData(void* destination, typelib_TypeDescription* destinationType, void* source,
                    typelib_TypeDescription* sourceType) {
    if (!typelib_typedescriptionreference_equals(destinationType->weakRef, sourceType->weakRef))
        return false;
    size_t n = valueSize(destinationType->typeClass);
    alignas(16) unsigned char fresh[sizeof(uno_Any) > 16 ? sizeof(uno_Any) : 16];
    // A value too large for the local buffer is refused before anything is copied or destroyed.
    if (n > sizeof(fresh))
        return false;
    // The copy is made first, so that a failure leaves the destination as it was.
    if (!copyByClass(fresh, source, destinationType->typeClass)) {
        destructByClass(fresh, destinationType->typeClass);
        return false;
    }
    destructByClass(destination, destinationType->typeClass);
    // The bytes move over and fresh is not destructed afterwards, so whatever the copy owns now
    // belongs to the destination.
    std::memcpy(destination, fresh, n);
    if (destinationType->typeClass == typelib_TypeClass_ANY) {
        auto* a = static_cast<uno_Any*>(destination);
        // After the byte copy, an any whose data pointed at its own reserved field still points
        // into fresh, which ends with this call.
        if (a->data == &reinterpret_cast<uno_Any*>(fresh)->reserved)
            a->data = &a->reserved;
    }
    return true;
}

void uno_destructData(void* memory, typelib_TypeDescription* type) {
    destructByClass(memory, type->typeClass);
}
}
