/*
 * Tells how many bytes a value occupies, so that generic code can handle it knowing only its type.
 * Numbers have a size of their own, while counted values are stored as one pointer, whatever they
 * point at. For a sequence the element's class decides first, and the type's name is the fallback.
 */
#include "hierarchy/runtime/uno/detail/type_sizes.hpp"

#include "hierarchy/runtime/rtl/string_data.hpp"
#include "hierarchy/runtime/uno/data.hpp"

#include <cstring>

namespace com::dax::mirl::runtime::detail {

namespace {

size_t elementSizeByName(const char* name) noexcept {
    static const struct {
        const char* name;
        size_t size;
    } known[] = {{"[]byte", 1}, {"[]boolean", 1}, {"[]short", 2}, {"[]long", 4}, {"[]hyper", 8}};
    // Only whole names match: "[]long" gives 4, while "[]string" or a nested "[][]byte" falls
    // through to 0.
    for (auto& k : known)
        if (std::strcmp(k.name, name) == 0)
            return k.size;
    return 0;
}

} // namespace

size_t fixedSize(typelib_TypeClass c) noexcept {
    switch (c) {
    case typelib_TypeClass_BOOLEAN:
    case typelib_TypeClass_BYTE:
        return 1;
    case typelib_TypeClass_CHAR:
    case typelib_TypeClass_SHORT:
    case typelib_TypeClass_UNSIGNED_SHORT:
        return 2;
    case typelib_TypeClass_LONG:
    case typelib_TypeClass_UNSIGNED_LONG:
    case typelib_TypeClass_FLOAT:
    case typelib_TypeClass_ENUM:
        return 4;
    case typelib_TypeClass_HYPER:
    case typelib_TypeClass_UNSIGNED_HYPER:
    case typelib_TypeClass_DOUBLE:
        return 8;
    default:
        return 0;
    }
}

// On a 64-bit machine a string or sequence gives 8, however long it is, and an any gives 24 for
// its three pointers.
size_t valueSize(typelib_TypeClass c) noexcept {
    switch (c) {
    case typelib_TypeClass_STRING:
        // NOLINTNEXTLINE(bugprone-sizeof-expression): the value is the pointer
        return sizeof(rtl_uString*);
    case typelib_TypeClass_TYPE:
        // NOLINTNEXTLINE(bugprone-sizeof-expression): the value is the pointer
        return sizeof(typelib_TypeDescriptionReference*);
    case typelib_TypeClass_ANY:
        return sizeof(uno_Any);
    case typelib_TypeClass_SEQUENCE:
        // NOLINTNEXTLINE(bugprone-sizeof-expression): the value is the pointer
        return sizeof(uno_Sequence*);
    case typelib_TypeClass_INTERFACE:
        return sizeof(void*);
    default:
        return fixedSize(c);
    }
}

size_t sequenceElementSize(const typelib_TypeDescription* sequenceType) noexcept {
    if (sequenceType == nullptr)
        return 0;
    // The cast below relies on this check, as elementType belongs to the sequence form of a
    // description.
    if (sequenceType->typeClass == typelib_TypeClass_SEQUENCE) {
        auto* s = reinterpret_cast<const typelib_IndirectTypeDescription*>(sequenceType);
        if (s->elementType != nullptr) {
            // An element class without a fixed size gives 0 and goes on to the name lookup instead
            // of returning here.
            if (size_t size = fixedSize(s->elementType->typeClass))
                return size;
        }
    }
    return elementSizeByName(sequenceType->typeName);
}

} // namespace com::dax::mirl::runtime::detail
