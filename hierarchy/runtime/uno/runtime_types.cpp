// Type getters of the runtime's own types.
#include "hierarchy/runtime/uno/any.hpp"
#include "hierarchy/runtime/uno/interface_registration.hpp"
#include "hierarchy/runtime/uno/sequence.hpp"
#include "hierarchy/runtime/uno/xinterface.hpp"

#include <string>

namespace com::dax::mirl::uno {

namespace {

// Builds the type objects for XInterface, Any, Type, int8_t and Sequence<int8_t> the first time
// each is asked for. Every getter owns a static slot and passes it to buildOnce, so a later call
// only loads the pointer. The three simple types need just a class and a name, while the interface
// and the sequence go through a registration call inside their build step.
const char* const kRuntimeException[] = {"com.dax.mirl.uno.RuntimeException"};
const ParameterSpec kQueryParams[] = {{typelib_TypeClass_TYPE, "type", "aType", true, false}};
const MethodSpec kXInterfaceMethods[] = {
    {"queryInterface", false, typelib_TypeClass_ANY, "any", kQueryParams, 1, kRuntimeException, 1},
    {"acquire", true, typelib_TypeClass_VOID, "void", nullptr, 0, kRuntimeException, 1},
    {"release", true, typelib_TypeClass_VOID, "void", nullptr, 0, kRuntimeException, 1},
};

// Called for the effect of the getters: once it returns, the two types queryInterface names, its
// "type" parameter and its "any" result, have been built.
void buildXInterfaceUsedTypes() {
    typeOf<Type>();
    typeOf<Any>();
}

// The slot must be the calling getter's own; two getters sharing one would both return whichever
// type was built first.
const Type& simpleType(std::atomic<const Type*>& slot, TypeClass typeClass, const char* name) {
    return buildOnce(slot, [&] { return new Type(typeClass, name); });
}

} // namespace

const Type& TypeGetter<XInterface>::get() {
    static std::atomic<const Type*> slot{nullptr};
    return buildOnce(slot, [] {
        // Static storage keeps the layout valid after the build step has returned.
        static const InterfaceSpec layout = {"com.dax.mirl.uno.XInterface",
                                             0xE227A391,
                                             0x33D6,
                                             0x11D1,
                                             0xAABE00A0,
                                             0x249D5590,
                                             nullptr,
                                             kXInterfaceMethods,
                                             3,
                                             buildXInterfaceUsedTypes};
        return registerInterface(layout);
    });
}

const Type& TypeGetter<Any>::get() {
    static std::atomic<const Type*> slot{nullptr};
    return simpleType(slot, typelib_TypeClass_ANY, "any");
}

const Type& TypeGetter<Type>::get() {
    static std::atomic<const Type*> slot{nullptr};
    return simpleType(slot, typelib_TypeClass_TYPE, "type");
}

const Type& TypeGetter<int8_t>::get() {
    static std::atomic<const Type*> slot{nullptr};
    return simpleType(slot, typelib_TypeClass_BYTE, "byte");
}

const Type& TypeGetter<Sequence<int8_t>>::get() {
    static std::atomic<const Type*> slot{nullptr};
    return buildOnce(slot, [] {
        // The element type is fetched first because its name forms the sequence's: "byte" gives
        // "[]byte".
        const Type& element = typeOf<int8_t>();
        std::string name = std::string("[]") + element.getTypeName();
        return registerCompound(typelib_TypeClass_SEQUENCE, name.c_str(), &element, 0, nullptr);
    });
}

} // namespace com::dax::mirl::uno
