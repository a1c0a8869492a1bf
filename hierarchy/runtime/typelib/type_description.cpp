// Type references, descriptions and the process-wide registry of descriptions.
#include "hierarchy/runtime/typelib/type_description.hpp"

#include "hierarchy/runtime/detail/counted_block.hpp"

#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>

namespace {

using com::dax::mirl::runtime::detail::addReference;
using com::dax::mirl::runtime::detail::dropReference;

char* copyName(const char* name) {
    size_t n = name ? std::strlen(name) : 0;
    char* c = new char[n + 1];
    if (n)
        std::memcpy(c, name, n);
    c[n] = 0;
    return c;
}

typelib_TypeDescriptionReference* newRef(typelib_TypeClass typeClass, const char* name) {
    auto* r = new typelib_TypeDescriptionReference;
    r->refCount = 1;
    r->typeClass = typeClass;
    try {
        r->typeName = copyName(name);
    } catch (...) {
        delete r;
        throw;
    }
    return r;
}

struct Registry {
    std::mutex lock;
    std::unordered_map<std::string, typelib_TypeDescription*> byName;
    std::unordered_map<std::string, int32_t> counts;

    ~Registry() {
        for (auto& entry : byName)
            typelib_typedescription_release(entry.second);
    }
};

Registry& registry() {
    static Registry r;
    return r;
}

void initHead(typelib_TypeDescription* d, typelib_TypeClass typeClass, const char* name) {
    d->refCount = 1;
    d->typeClass = typeClass;
    d->typeName = copyName(name);
    d->weakRef = newRef(typeClass, name);
}

void freeHead(typelib_TypeDescription* d) {
    delete[] d->typeName;
    typelib_typedescriptionreference_release(d->weakRef);
}

void releaseRefs(typelib_TypeDescriptionReference** refs, int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        typelib_typedescriptionreference_release(refs[i]);
    delete[] refs;
}

} // namespace

extern "C" {

void typelib_typedescriptionreference_new(typelib_TypeDescriptionReference** out,
                                          typelib_TypeClass typeClass, const char* name) {
    typelib_TypeDescriptionReference* fresh = newRef(typeClass, name);
    typelib_TypeDescriptionReference* old = *out;
    *out = fresh;
    if (old)
        typelib_typedescriptionreference_release(old);
}

void typelib_typedescriptionreference_acquire(typelib_TypeDescriptionReference* ref) {
    addReference(ref->refCount);
}

void typelib_typedescriptionreference_release(typelib_TypeDescriptionReference* ref) {
    if (ref && dropReference(ref->refCount)) {
        delete[] ref->typeName;
        delete ref;
    }
}

void typelib_typedescriptionreference_getDescription(typelib_TypeDescription** out,
                                                     typelib_TypeDescriptionReference* ref) {
    typelib_typedescription_getByName(out, ref ? ref->typeName : "");
}

bool typelib_typedescriptionreference_equals(const typelib_TypeDescriptionReference* a,
                                             const typelib_TypeDescriptionReference* b) {
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    return a->typeClass == b->typeClass && std::strcmp(a->typeName, b->typeName) == 0;
}

void typelib_typedescription_new(typelib_TypeDescription** out, typelib_TypeClass typeClass,
                                 const char* name, typelib_TypeDescriptionReference* type,
                                 int32_t memberCount, const typelib_CompoundMember_Init* members) {
    typelib_TypeDescription* d = nullptr;
    if (typeClass == typelib_TypeClass_STRUCT || typeClass == typelib_TypeClass_EXCEPTION) {
        auto* c = new typelib_CompoundTypeDescription();
        initHead(&c->base, typeClass, name);
        if (type) {
            typelib_typedescriptionreference_acquire(type);
            c->baseType = type;
        }
        c->memberCount = memberCount > 0 ? memberCount : 0;
        c->memberTypes = new typelib_TypeDescriptionReference*[c->memberCount];
        c->memberNames = new char*[c->memberCount];
        for (int32_t i = 0; i < c->memberCount; ++i) {
            c->memberTypes[i] = newRef(members[i].typeClass, members[i].typeName);
            c->memberNames[i] = copyName(members[i].memberName);
        }
        d = &c->base;
    } else if (typeClass == typelib_TypeClass_SEQUENCE) {
        auto* s = new typelib_IndirectTypeDescription();
        initHead(&s->base, typeClass, name);
        if (type) {
            typelib_typedescriptionreference_acquire(type);
            s->elementType = type;
        }
        d = &s->base;
    } else {
        d = new typelib_TypeDescription();
        initHead(d, typeClass, name);
    }
    if (*out)
        typelib_typedescription_release(*out);
    *out = d;
}

void typelib_typedescription_newInterface(typelib_InterfaceTypeDescription** out, const char* name,
                                          uint32_t uik1, uint16_t uik2, uint16_t uik3,
                                          uint32_t uik4, uint32_t uik5,
                                          typelib_TypeDescriptionReference* baseType,
                                          int32_t memberCount,
                                          typelib_TypeDescriptionReference** members) {
    auto* d = new typelib_InterfaceTypeDescription();
    initHead(&d->base, typelib_TypeClass_INTERFACE, name);
    d->uik1 = uik1;
    d->uik2 = uik2;
    d->uik3 = uik3;
    d->uik4 = uik4;
    d->uik5 = uik5;
    if (baseType) {
        typelib_typedescriptionreference_acquire(baseType);
        d->baseType = baseType;
    }
    d->memberCount = memberCount > 0 ? memberCount : 0;
    d->members = new typelib_TypeDescriptionReference*[d->memberCount];
    for (int32_t i = 0; i < d->memberCount; ++i) {
        typelib_typedescriptionreference_acquire(members[i]);
        d->members[i] = members[i];
    }
    if (*out)
        typelib_typedescription_release(&(*out)->base);
    *out = d;
}

void typelib_typedescription_newInterfaceMethod(typelib_InterfaceMethodTypeDescription** out,
                                                int32_t position, bool oneWay, const char* name,
                                                typelib_TypeClass returnTypeClass,
                                                const char* returnTypeName, int32_t paramCount,
                                                const typelib_Parameter_Init* params,
                                                int32_t exceptionCount,
                                                const char* const* exceptionNames) {
    auto* d = new typelib_InterfaceMethodTypeDescription();
    initHead(&d->base, typelib_TypeClass_INTERFACE_METHOD, name);
    d->position = position;
    d->oneWay = oneWay;
    d->returnType = newRef(returnTypeClass, returnTypeName);
    d->paramCount = paramCount > 0 ? paramCount : 0;
    d->params = new typelib_MethodParameter[d->paramCount];
    for (int32_t i = 0; i < d->paramCount; ++i) {
        d->params[i].name = copyName(params[i].name);
        d->params[i].type = newRef(params[i].typeClass, params[i].typeName);
        d->params[i].in = params[i].in;
        d->params[i].out = params[i].out;
    }
    d->exceptionCount = exceptionCount > 0 ? exceptionCount : 0;
    d->exceptions = new typelib_TypeDescriptionReference*[d->exceptionCount];
    for (int32_t i = 0; i < d->exceptionCount; ++i)
        d->exceptions[i] = newRef(typelib_TypeClass_EXCEPTION, exceptionNames[i]);
    if (*out)
        typelib_typedescription_release(&(*out)->base);
    *out = d;
}

void typelib_typedescription_register(typelib_TypeDescription** description) {
    typelib_TypeDescription* d = *description;
    if (d == nullptr)
        return;
    Registry& r = registry();
    typelib_TypeDescription* old = nullptr;
    {
        std::lock_guard<std::mutex> g(r.lock);
        typelib_typedescription_acquire(d);
        auto& slot = r.byName[d->typeName];
        old = slot;
        slot = d;
        ++r.counts[d->typeName];
    }
    if (old)
        typelib_typedescription_release(old);
}

void typelib_typedescription_acquire(typelib_TypeDescription* d) {
    addReference(d->refCount);
}

void typelib_typedescription_release(typelib_TypeDescription* d) {
    if (d == nullptr || !dropReference(d->refCount))
        return;
    switch (d->typeClass) {
    case typelib_TypeClass_STRUCT:
    case typelib_TypeClass_EXCEPTION: {
        auto* c = reinterpret_cast<typelib_CompoundTypeDescription*>(d);
        typelib_typedescriptionreference_release(c->baseType);
        for (int32_t i = 0; i < c->memberCount; ++i)
            delete[] c->memberNames[i];
        delete[] c->memberNames;
        releaseRefs(c->memberTypes, c->memberCount);
        freeHead(d);
        delete c;
        break;
    }
    case typelib_TypeClass_SEQUENCE: {
        auto* s = reinterpret_cast<typelib_IndirectTypeDescription*>(d);
        typelib_typedescriptionreference_release(s->elementType);
        freeHead(d);
        delete s;
        break;
    }
    case typelib_TypeClass_INTERFACE: {
        auto* i = reinterpret_cast<typelib_InterfaceTypeDescription*>(d);
        typelib_typedescriptionreference_release(i->baseType);
        releaseRefs(i->members, i->memberCount);
        freeHead(d);
        delete i;
        break;
    }
    case typelib_TypeClass_INTERFACE_METHOD: {
        auto* m = reinterpret_cast<typelib_InterfaceMethodTypeDescription*>(d);
        typelib_typedescriptionreference_release(m->returnType);
        for (int32_t k = 0; k < m->paramCount; ++k) {
            delete[] m->params[k].name;
            typelib_typedescriptionreference_release(m->params[k].type);
        }
        delete[] m->params;
        releaseRefs(m->exceptions, m->exceptionCount);
        freeHead(d);
        delete m;
        break;
    }
    default:
        freeHead(d);
        delete d;
        break;
    }
}

void typelib_typedescription_getByName(typelib_TypeDescription** out, const char* name) {
    Registry& r = registry();
    typelib_TypeDescription* found = nullptr;
    {
        std::lock_guard<std::mutex> g(r.lock);
        auto it = r.byName.find(name ? name : "");
        if (it != r.byName.end()) {
            found = it->second;
            typelib_typedescription_acquire(found);
        }
    }
    if (*out)
        typelib_typedescription_release(*out);
    *out = found;
}

int32_t typelib_typedescription_registrationCount(const char* name) {
    Registry& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    auto it = r.counts.find(name ? name : "");
    return it == r.counts.end() ? 0 : it->second;
}
}
