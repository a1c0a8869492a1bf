// Type references, descriptions and the process-wide registry of descriptions.
//
// Everything here allocates with the non-throwing forms of new. A description is made
// zeroed, with its type class set first, so that typelib_typedescription_release can
// free one that was only partly built: a constructor that runs out of memory hands what
// it has to the release and reports false.
#include "hierarchy/runtime/typelib/type_description.hpp"

#include "hierarchy/runtime/detail/counted_block.hpp"

#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <new>
#include <string>

namespace {

using com::dax::mirl::runtime::detail::addReference;
using com::dax::mirl::runtime::detail::dropReference;

// A copy of `name` (the empty text for null); null when memory is short.
char* copyName(const char* name) noexcept {
    size_t n = name ? std::strlen(name) : 0;
    char* c = new (std::nothrow) char[n + 1];
    if (c == nullptr)
        return nullptr;
    // The copy is skipped at length 0, which also covers a null `name`: memcpy must not be given a
    // null pointer. "long" has length 4 and takes 5 bytes with its terminator.
    if (n)
        std::memcpy(c, name, n);
    c[n] = 0;
    return c;
}

// A zeroed array of `count` items (none for a negative count); null when memory is short.
template <class Item> Item* newArray(int32_t count) noexcept {
    // An array of no items still has a non-null address, so null here can only mean that memory
    // ran out; callers with a count of 0 rely on that.
    return new (std::nothrow) Item[count > 0 ? size_t(count) : 0]();
}

// A reference holding one count; null when memory is short.
typelib_TypeDescriptionReference* newRef(typelib_TypeClass typeClass, const char* name) noexcept {
    auto* r = new (std::nothrow) typelib_TypeDescriptionReference;
    if (r == nullptr)
        return nullptr;
    r->typeName = copyName(name);
    // The reference has no count yet, so it is deleted directly instead of going through
    // typelib_typedescriptionreference_release.
    if (r->typeName == nullptr) {
        delete r;
        return nullptr;
    }
    r->refCount = 1;
    r->typeClass = typeClass;
    return r;
}

// A zeroed description of type `Description` with its head filled in; null, with nothing
// kept, when memory is short.
template <class Description>
Description* newDescription(typelib_TypeClass typeClass, const char* name) noexcept {
    auto* d = new (std::nothrow) Description();
    if (d == nullptr)
        return nullptr;
    // The cast needs the head to be the first thing in every description type;
    // typelib_typedescription_release makes the reverse cast, guided by typeClass.
    typelib_TypeDescription* head = reinterpret_cast<typelib_TypeDescription*>(d);
    head->refCount = 1;
    head->typeClass = typeClass;
    head->typeName = copyName(name);
    head->weakRef = newRef(typeClass, name);
    // Both allocations are checked together because the release accepts either one as null. The
    // count is 1 at this point, so the release frees the whole block at once.
    if (head->typeName == nullptr || head->weakRef == nullptr) {
        typelib_typedescription_release(head);
        return nullptr;
    }
    return d;
}

// Frees a description that could not be completed; always false, for the caller to return.
bool abandon(typelib_TypeDescription* d) noexcept {
    typelib_typedescription_release(d);
    return false;
}

// Hands the finished description `d` to `*out`, releasing what it held.
template <class Description> bool publish(Description** out, Description* d) noexcept {
    // `*out` must be null or a description on which the caller holds a count, never an
    // uninitialised pointer. It is released only after `d` is complete, so a name or reference
    // owned by the old description may be used to build the new one.
    if (*out)
        typelib_typedescription_release(reinterpret_cast<typelib_TypeDescription*>(*out));
    *out = d;
    return true;
}

// One name's entry in the registry. It owns one count on `description`; registering the name again
// replaces the description but keeps the entry, and `count` only grows.
struct Registration {
    typelib_TypeDescription* description;
    int32_t count; // how many times a description has been entered under the name
};

// The map from type name to description, with the mutex that register, lookup and count all take
// before they touch it.
struct Registry {
    std::mutex lock;
    // Ordered with a transparent comparison, so that a lookup by a C text needs no
    // std::string and therefore cannot run out of memory.
    std::map<std::string, Registration, std::less<>> byName;

    // Gives back the registry's own count on each description; one that has been acquired
    // elsewhere outlives the map.
    ~Registry() {
        for (auto& entry : byName)
            typelib_typedescription_release(entry.second.description);
    }
};

// Built on first use, which the language makes thread-safe, so a registration made while another
// source file's static objects are being initialised still finds a constructed map.
Registry& registry() {
    static Registry r;
    return r;
}

// Frees what every description has in its head, but not the block itself: only the caller knows
// the concrete type to delete. It reads `d`, so it must run before that delete.
void freeHead(typelib_TypeDescription* d) noexcept {
    delete[] d->typeName;
    typelib_typedescriptionreference_release(d->weakRef);
}

// Drops one count per entry and then frees the array. Null entries are skipped by the reference
// release, and a null array is fine as long as `n` is 0.
void releaseRefs(typelib_TypeDescriptionReference** refs, int32_t n) noexcept {
    for (int32_t i = 0; i < n; ++i)
        typelib_typedescriptionreference_release(refs[i]);
    delete[] refs;
}

} // namespace

extern "C" {

// On failure `*out` keeps its old reference. On success the old one is released last, after the
// new name has been copied, so `name` may point into it.
bool typelib_typedescriptionreference_new(typelib_TypeDescriptionReference** out,
                                          typelib_TypeClass typeClass, const char* name) {
    typelib_TypeDescriptionReference* fresh = newRef(typeClass, name);
    if (fresh == nullptr)
        return false;
    typelib_TypeDescriptionReference* old = *out;
    *out = fresh;
    if (old)
        typelib_typedescriptionreference_release(old);
    return true;
}

// `ref` must not be null here, unlike in the release, which ignores null.
void typelib_typedescriptionreference_acquire(typelib_TypeDescriptionReference* ref) {
    addReference(ref->refCount);
}

void typelib_typedescriptionreference_release(typelib_TypeDescriptionReference* ref) {
    if (ref && dropReference(ref->refCount)) {
        delete[] ref->typeName;
        delete ref;
    }
}

// A reference keeps no pointer to its description, so it is resolved by name in the registry each
// time. `*out` becomes null if the name is not registered; otherwise it carries a count that the
// caller must release.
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
    // References made separately are equal when class and name both match. A struct and an
    // exception that share a name are therefore different types.
    return a->typeClass == b->typeClass && std::strcmp(a->typeName, b->typeName) == 0;
}

// The use of `type` depends on the class: the base of a struct or exception, the element of a
// sequence, and ignored for everything else. `members` is read only for structs and exceptions.
// When false is returned, `*out` is unchanged.
bool typelib_typedescription_new(typelib_TypeDescription** out, typelib_TypeClass typeClass,
                                 const char* name, typelib_TypeDescriptionReference* type,
                                 int32_t memberCount, const typelib_CompoundMember_Init* members) {
    if (typeClass == typelib_TypeClass_STRUCT || typeClass == typelib_TypeClass_EXCEPTION) {
        auto* c = newDescription<typelib_CompoundTypeDescription>(typeClass, name);
        if (c == nullptr)
            return false;
        // The description takes a count of its own, which its release gives back, so the caller
        // keeps the one it passed in.
        if (type) {
            typelib_typedescriptionreference_acquire(type);
            c->baseType = type;
        }
        c->memberTypes = newArray<typelib_TypeDescriptionReference*>(memberCount);
        c->memberNames = newArray<char*>(memberCount);
        // memberCount is still 0 here, so the release does not index an array that was never
        // allocated. Had it been set to 3 beforehand, the release would read three names through a
        // null pointer.
        if (c->memberTypes == nullptr || c->memberNames == nullptr)
            return abandon(&c->base);
        // Counted from here on: the release frees the members made so far (the rest are null).
        c->memberCount = memberCount > 0 ? memberCount : 0;
        for (int32_t i = 0; i < c->memberCount; ++i) {
            // Each member gets a new reference and a copied name, so the caller's `members` and
            // its texts need not outlive the call.
            c->memberTypes[i] = newRef(members[i].typeClass, members[i].typeName);
            c->memberNames[i] = copyName(members[i].memberName);
            if (c->memberTypes[i] == nullptr || c->memberNames[i] == nullptr)
                return abandon(&c->base);
        }
        // Passed on as a head pointer because publish deduces one type from both arguments, and
        // `out` points to a head.
        typelib_TypeDescription* d = &c->base;
        return publish(out, d);
    }
    if (typeClass == typelib_TypeClass_SEQUENCE) {
        auto* s = newDescription<typelib_IndirectTypeDescription>(typeClass, name);
        if (s == nullptr)
            return false;
        if (type) {
            typelib_typedescriptionreference_acquire(type);
            s->elementType = type;
        }
        typelib_TypeDescription* d = &s->base;
        return publish(out, d);
    }
    // Interfaces and methods have constructors of their own; made here they come out
    // empty, but of the full size that their release expects.
    typelib_TypeDescription* d = nullptr;
    if (typeClass == typelib_TypeClass_INTERFACE)
        d = reinterpret_cast<typelib_TypeDescription*>(
            newDescription<typelib_InterfaceTypeDescription>(typeClass, name));
    else if (typeClass == typelib_TypeClass_INTERFACE_METHOD)
        d = reinterpret_cast<typelib_TypeDescription*>(
            newDescription<typelib_InterfaceMethodTypeDescription>(typeClass, name));
    else
        d = newDescription<typelib_TypeDescription>(typeClass, name);
    // One check serves all three branches, as the casts leave a null pointer null.
    if (d == nullptr)
        return false;
    return publish(out, d);
}

// Unlike the members of a struct, which are built from names, the member references here are the
// caller's own objects, shared by taking a count on each. Every entry of `members` must be
// non-null.
bool typelib_typedescription_newInterface(typelib_InterfaceTypeDescription** out, const char* name,
                                          uint32_t uik1, uint16_t uik2, uint16_t uik3,
                                          uint32_t uik4, uint32_t uik5,
                                          typelib_TypeDescriptionReference* baseType,
                                          int32_t memberCount,
                                          typelib_TypeDescriptionReference** members) {
    auto* d = newDescription<typelib_InterfaceTypeDescription>(typelib_TypeClass_INTERFACE, name);
    if (d == nullptr)
        return false;
    d->uik1 = uik1;
    d->uik2 = uik2;
    d->uik3 = uik3;
    d->uik4 = uik4;
    d->uik5 = uik5;
    if (baseType) {
        typelib_typedescriptionreference_acquire(baseType);
        d->baseType = baseType;
    }
    d->members = newArray<typelib_TypeDescriptionReference*>(memberCount);
    if (d->members == nullptr)
        return abandon(&d->base);
    // The count can be set before the loop because nothing in the loop can fail.
    d->memberCount = memberCount > 0 ? memberCount : 0;
    for (int32_t i = 0; i < d->memberCount; ++i) {
        typelib_typedescriptionreference_acquire(members[i]);
        d->members[i] = members[i];
    }
    return publish(out, d);
}

// Builds a method description from plain names: the references for the return type, parameters and
// exceptions are all created here, so nothing of the caller's is shared. A negative count is
// treated as 0.
bool typelib_typedescription_newInterfaceMethod(typelib_InterfaceMethodTypeDescription** out,
                                                int32_t position, bool oneWay, const char* name,
                                                typelib_TypeClass returnTypeClass,
                                                const char* returnTypeName, int32_t paramCount,
                                                const typelib_Parameter_Init* params,
                                                int32_t exceptionCount,
                                                const char* const* exceptionNames) {
    auto* d = newDescription<typelib_InterfaceMethodTypeDescription>(
        typelib_TypeClass_INTERFACE_METHOD, name);
    if (d == nullptr)
        return false;
    d->position = position;
    d->oneWay = oneWay;
    d->returnType = newRef(returnTypeClass, returnTypeName);
    d->params = newArray<typelib_MethodParameter>(paramCount);
    d->exceptions = newArray<typelib_TypeDescriptionReference*>(exceptionCount);
    // Any mix of the three may be null: both counts are still 0, so the release visits no entries
    // and only frees the arrays that exist.
    if (d->returnType == nullptr || d->params == nullptr || d->exceptions == nullptr)
        return abandon(&d->base);
    // Counted from here on: the release frees the entries made so far (the rest are null).
    d->paramCount = paramCount > 0 ? paramCount : 0;
    d->exceptionCount = exceptionCount > 0 ? exceptionCount : 0;
    for (int32_t i = 0; i < d->paramCount; ++i) {
        d->params[i].name = copyName(params[i].name);
        d->params[i].type = newRef(params[i].typeClass, params[i].typeName);
        d->params[i].in = params[i].in;
        d->params[i].out = params[i].out;
        // If the type of the second of three parameters fails, the release still walks all three:
        // the first is complete, the second has only its name and the third is all null.
        if (d->params[i].name == nullptr || d->params[i].type == nullptr)
            return abandon(&d->base);
    }
    for (int32_t i = 0; i < d->exceptionCount; ++i) {
        d->exceptions[i] = newRef(typelib_TypeClass_EXCEPTION, exceptionNames[i]);
        if (d->exceptions[i] == nullptr)
            return abandon(&d->base);
    }
    return publish(out, d);
}

// Enters a description under its own name, replacing any earlier one. The registry takes its own
// count, so the caller still owns `*description`. A null description counts as success; false
// means that memory ran out and the map is unchanged.
bool typelib_typedescription_register(typelib_TypeDescription** description) {
    typelib_TypeDescription* d = *description;
    if (d == nullptr)
        return true;
    Registry& r = registry();
    typelib_TypeDescription* old = nullptr;
    {
        std::lock_guard<std::mutex> g(r.lock);
        auto slot = r.byName.find(d->typeName);
        if (slot == r.byName.end()) {
            // The only allocation: a new name's entry. A failed emplace inserts nothing.
            try {
                // The null description is a placeholder that no other thread can see, since it is
                // filled in below under the same lock.
                slot = r.byName.emplace(d->typeName, Registration{nullptr, 0}).first;
            } catch (const std::bad_alloc&) {
                return false;
            }
        }
        // The new count is taken before the old one is dropped, because both may be the same
        // description. Registering one again with counts from the caller and the registry goes
        // from 2 to 3 and back to 2.
        typelib_typedescription_acquire(d);
        old = slot->second.description;
        slot->second.description = d;
        ++slot->second.count;
    }
    // Released after the lock is gone, so that freeing a large description does not hold up other
    // threads.
    if (old)
        typelib_typedescription_release(old);
    return true;
}

void typelib_typedescription_acquire(typelib_TypeDescription* d) {
    addReference(d->refCount);
}

// Only the last count frees anything. The type class then selects the struct to delete, so it must
// not change after creation. Members go first, then the head, then the block, since each step
// reads the one after it.
void typelib_typedescription_release(typelib_TypeDescription* d) {
    if (d == nullptr || !dropReference(d->refCount))
        return;
    switch (d->typeClass) {
    case typelib_TypeClass_STRUCT:
    case typelib_TypeClass_EXCEPTION: {
        auto* c = reinterpret_cast<typelib_CompoundTypeDescription*>(d);
        typelib_typedescriptionreference_release(c->baseType);
        // Names a failed constructor never reached are null, and delete[] ignores those.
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
    // Classes without a struct of their own were allocated as a bare head, so that is the type
    // deleted here.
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
            found = it->second.description;
            // The count is taken under the lock; otherwise another thread could replace the entry
            // and free the description before it was acquired.
            typelib_typedescription_acquire(found);
        }
    }
    // Released after the lookup, so `name` may belong to the description that `*out` held. If
    // nothing was found, `*out` becomes null and does not keep its old value.
    if (*out)
        typelib_typedescription_release(*out);
    *out = found;
}

// Counts successful registrations under the name, not distinct descriptions: entering the same one
// twice gives 2, and a name never entered gives 0.
int32_t typelib_typedescription_registrationCount(const char* name) {
    Registry& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    auto it = r.byName.find(name ? name : "");
    return it == r.byName.end() ? 0 : it->second.count;
}
}
