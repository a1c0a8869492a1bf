/*
 * Turns tables that describe a type into registered descriptions and returns a heap-allocated Type
 * for the result. An interface is built in a fixed order: its base, the interface itself with
 * references to its methods, the types those methods use, then one description per method. The
 * maker's reference is dropped right after each registration, so later steps go by name and not by
 * the description pointer.
 */
#include "hierarchy/runtime/uno/interface_registration.hpp"

#include "hierarchy/runtime/allocation_check.hpp"

#include <memory>
#include <string>
#include <vector>

namespace com::dax::mirl::uno {

namespace {

std::string memberName(const char* iface, const char* method) {
    return std::string(iface) + "::" + method;
}

// Enters a newly made description into the registry and drops the maker's reference to
// it, also when the registry has no room for it (then std::bad_alloc follows).
void registerMade(typelib_TypeDescription* description) {
    // The result is kept until after the release, because requireAllocated() may throw and would
    // skip it.
    const bool registered = typelib_typedescription_register(&description);
    typelib_typedescription_release(description);
    runtime::requireAllocated(registered);
}

} // namespace

const Type* registerInterface(const InterfaceSpec& layout) {
    const Type* base = layout.base ? &layout.base() : nullptr;
    // With a base, the methods of a two-method interface get positions 3 and 4; those of the root
    // start at 0.
    const int32_t firstPosition = base ? 3 : 0;

    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(layout.methodCount));
    std::vector<Type> methodTypes; // hold the method references until the interface has its own
    methodTypes.reserve(static_cast<size_t>(layout.methodCount));
    std::vector<typelib_TypeDescriptionReference*> refs;
    refs.reserve(static_cast<size_t>(layout.methodCount));
    for (int32_t i = 0; i < layout.methodCount; ++i) {
        names.push_back(memberName(layout.name, layout.methods[i].name));
        // The reference is made from class and name alone, so the interface can list its methods
        // before they are described below.
        methodTypes.emplace_back(typelib_TypeClass_INTERFACE_METHOD, names.back().c_str());
        refs.push_back(methodTypes.back().getTypeLibType());
    }
    typelib_InterfaceTypeDescription* iface = nullptr;
    runtime::requireAllocated(typelib_typedescription_newInterface(
        &iface, layout.name, layout.key1, layout.key2, layout.key3, layout.key4, layout.key5,
        base ? base->getTypeLibType() : nullptr, layout.methodCount, refs.data()));
    registerMade(&iface->base);

    // A smart pointer holds the type because the steps below may throw; release() hands it to the
    // caller only once every method is registered.
    auto kept = std::make_unique<const Type>(typelib_TypeClass_INTERFACE, layout.name);
    if (layout.buildUsedTypes)
        layout.buildUsedTypes();

    for (int32_t i = 0; i < layout.methodCount; ++i) {
        const MethodSpec& m = layout.methods[i];
        // A method without parameters gives an empty vector, whose data() may be null, along with
        // a count of 0.
        std::vector<typelib_Parameter_Init> params(static_cast<size_t>(m.paramCount));
        for (int32_t p = 0; p < m.paramCount; ++p)
            params[size_t(p)] = {m.params[p].typeClass, m.params[p].typeName, m.params[p].name,
                                 m.params[p].in, m.params[p].out};
        typelib_InterfaceMethodTypeDescription* method = nullptr;
        runtime::requireAllocated(typelib_typedescription_newInterfaceMethod(
            &method, firstPosition + i, m.oneWay, names[size_t(i)].c_str(), m.returnClass,
            m.returnType, m.paramCount, params.data(), m.exceptionCount, m.exceptions));
        registerMade(&method->base);
    }
    return kept.release();
}

const Type* registerCompound(TypeClass typeClass, const char* name, const Type* base,
                             int32_t memberCount, const typelib_CompoundMember_Init* members) {
    typelib_TypeDescription* d = nullptr;
    runtime::requireAllocated(typelib_typedescription_new(
        &d, typeClass, name, base ? base->getTypeLibType() : nullptr, memberCount, members));
    registerMade(d);
    // The reference in `d` was given back by registerMade(), so the type is made from class and
    // name.
    return new Type(typeClass, name);
}

} // namespace com::dax::mirl::uno
