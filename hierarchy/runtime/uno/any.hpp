// com::dax::mirl::uno::Any: a value with its type; empty when it holds nothing. Allocation
// failure raises std::bad_alloc.
#pragma once

#include "hierarchy/runtime/allocation_check.hpp"
#include "hierarchy/runtime/runtime_api.hpp"
#include "hierarchy/runtime/uno/data.hpp"
#include "hierarchy/runtime/uno/type.hpp"
#include "hierarchy/runtime/uno/xinterface.hpp"

#include <cstdint>

namespace com::dax::mirl::uno {

class RT_API Any {
public:
    Any() { uno_any_constructByRef(&value, nullptr, nullptr); }
    // An interface value of type `interfaceType`; one reference is taken on `iface`.
    Any(const Type& interfaceType, XInterface* iface) {
        requireBuilt(uno_any_constructByRef(&value, iface ? &iface : nullptr,
                                            iface ? interfaceType.getTypeLibType() : nullptr));
    }
    // A value of a simple type, string, type or byte sequence at `data`.
    Any(const void* data, const Type& type) {
        requireBuilt(
            uno_any_constructByRef(&value, const_cast<void*>(data), type.getTypeLibType()));
    }
    Any(const Any& o) { requireBuilt(uno_any_copy(&value, &o.value)); }
    Any& operator=(const Any& o) {
        if (this != &o) {
            uno_Any fresh;
            const bool copied = uno_any_copy(&fresh, &o.value);
            if (!copied)
                uno_any_destruct(&fresh); // the empty any the failed copy left
            runtime::requireAllocated(copied);
            uno_any_destruct(&value);
            adopt(fresh);
        }
        return *this;
    }
    ~Any() { uno_any_destruct(&value); }

    bool hasValue() const { return value.type->typeClass != typelib_TypeClass_VOID; }
    Type getValueType() const { return Type(value.type); }
    const void* getValue() const { return value.data; }
    // The interface pointer held, or null when the any holds no interface.
    XInterface* getInterface() const {
        return value.type->typeClass == typelib_TypeClass_INTERFACE
                   ? *static_cast<XInterface* const*>(value.data)
                   : nullptr;
    }
    void clear() {
        uno_any_destruct(&value);
        uno_any_constructByRef(&value, nullptr, nullptr);
    }
    const uno_Any& get() const { return value; }

private:
    // A construction that failed left the empty any, which is given back before the throw.
    void requireBuilt(bool built) {
        if (!built)
            uno_any_destruct(&value);
        runtime::requireAllocated(built);
    }
    void adopt(const uno_Any& fresh) {
        value = fresh;
        if (fresh.data == &fresh.reserved)
            value.data = &value.reserved;
    }
    uno_Any value;
};

template <> struct RT_API TypeGetter<Any> { static const Type& get(); };
template <> struct RT_API TypeGetter<Type> { static const Type& get(); };
template <> struct RT_API TypeGetter<int8_t> { static const Type& get(); };

} // namespace com::dax::mirl::uno
