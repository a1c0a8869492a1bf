#include "hierarchy/runtime/uno/interface_registration.hpp"

#include <string>
#include <vector>

namespace com::dax::mirl::uno {

namespace {

std::string memberName(const char* iface, const char* method) {
    return std::string(iface) + "::" + method;
}

} // namespace

const Type* registerInterface(const InterfaceSpec& layout) {
    const Type* base = layout.base ? &layout.base() : nullptr;
    const int32_t firstPosition = base ? 3 : 0;

    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(layout.methodCount));
    std::vector<typelib_TypeDescriptionReference*> refs(static_cast<size_t>(layout.methodCount),
                                                        nullptr);
    auto releaseRefs = [&] {
        for (auto* r : refs)
            typelib_typedescriptionreference_release(r);
    };
    try {
        for (int32_t i = 0; i < layout.methodCount; ++i) {
            names.push_back(memberName(layout.name, layout.methods[i].name));
            typelib_typedescriptionreference_new(
                &refs[size_t(i)], typelib_TypeClass_INTERFACE_METHOD, names.back().c_str());
        }
        typelib_InterfaceTypeDescription* iface = nullptr;
        typelib_typedescription_newInterface(
            &iface, layout.name, layout.key1, layout.key2, layout.key3, layout.key4, layout.key5,
            base ? base->getTypeLibType() : nullptr, layout.methodCount, refs.data());
        auto* head = &iface->base;
        typelib_typedescription_register(&head);
        typelib_typedescription_release(head);
    } catch (...) {
        releaseRefs();
        throw;
    }
    releaseRefs();

    const Type* kept = new Type(typelib_TypeClass_INTERFACE, layout.name);
    if (layout.buildUsedTypes)
        layout.buildUsedTypes();

    for (int32_t i = 0; i < layout.methodCount; ++i) {
        const MethodSpec& m = layout.methods[i];
        std::vector<typelib_Parameter_Init> params(static_cast<size_t>(m.paramCount));
        for (int32_t p = 0; p < m.paramCount; ++p)
            params[size_t(p)] = {m.params[p].typeClass, m.params[p].typeName, m.params[p].name,
                                 m.params[p].in, m.params[p].out};
        typelib_InterfaceMethodTypeDescription* method = nullptr;
        typelib_typedescription_newInterfaceMethod(
            &method, firstPosition + i, m.oneWay, names[size_t(i)].c_str(), m.returnClass,
            m.returnType, m.paramCount, params.data(), m.exceptionCount, m.exceptions);
        auto* head = &method->base;
        typelib_typedescription_register(&head);
        typelib_typedescription_release(head);
    }
    return kept;
}

const Type* registerCompound(TypeClass typeClass, const char* name, const Type* base,
                             int32_t memberCount, const typelib_CompoundMember_Init* members) {
    typelib_TypeDescription* d = nullptr;
    typelib_typedescription_new(&d, typeClass, name, base ? base->getTypeLibType() : nullptr,
                                memberCount, members);
    typelib_typedescription_register(&d);
    typelib_typedescription_release(d);
    return new Type(typeClass, name);
}

} // namespace com::dax::mirl::uno
