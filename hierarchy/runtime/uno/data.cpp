// Sequences, any values and the generic value operations.
#include "hierarchy/runtime/uno/data.hpp"

#include "hierarchy/runtime/uno/detail/byte_block.hpp"

#include "hierarchy/runtime/rtl/oustring.hpp"
#include "hierarchy/runtime/uno/type.hpp"
#include "hierarchy/runtime/uno/xinterface.hpp"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

using com::dax::mirl::uno::XInterface;

// The shared empty sequence is never counted or freed.
constexpr int32_t kStaticCount = 0x40000000;
// One object serves every element type, since its length of 0 means no element is ever read from
// it.
uno_Sequence emptySequence = {kStaticCount, 0, {}};

// Elements follow the header in the same allocation, so a block takes this many bytes plus count
// times the element size.
size_t headerSize() {
    return offsetof(uno_Sequence, elements);
}

// Size of one element of a fixed-size type class; 0 for the others.
size_t fixedSize(typelib_TypeClass c) {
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

// Element size of a sequence type, from its description or else from its name
// ("[]byte" and the like).
size_t elementSize(typelib_TypeDescription* sequenceType) {
    if (sequenceType == nullptr || sequenceType->typeClass != typelib_TypeClass_SEQUENCE)
        return 0;
    // The cast relies on the class check above and on the common head being the first member of
    // the sequence description.
    auto* s = reinterpret_cast<typelib_IndirectTypeDescription*>(sequenceType);
    return s->elementType ? fixedSize(s->elementType->typeClass) : 0;
}

// Fallback for descriptions that yield no element size. The match is on the whole name, so
// "[]long" gives 4 and "[][]long" gives 0, which the callers turn into a failure.
size_t elementSizeByName(const char* name) {
    static const struct {
        const char* name;
        size_t size;
    } known[] = {{"[]byte", 1}, {"[]boolean", 1}, {"[]short", 2}, {"[]long", 4}, {"[]hyper", 8}};
    for (auto& k : known)
        if (std::strcmp(k.name, name) == 0)
            return k.size;
    return 0;
}

// A sequence block for `count` elements. `zeroed`: the elements start as zero bytes;
// otherwise the caller overwrites every element at once.
uno_Sequence* allocSequence(size_t elemSize, int32_t count, bool zeroed) {
    // A zero or negative count allocates nothing. Callers must not write elements into the result,
    // which is why they test count > 0 before copying.
    if (count <= 0) {
        return &emptySequence;
    }
    // Checked: count * elemSize + header must not overflow size_t.
    size_t bytes = 0;
    // With a 32-bit size_t, 2147483647 elements of 8 bytes need 17179869176 bytes; unchecked, the
    // product would wrap and a block far too small would be allocated.
    if (__builtin_mul_overflow(static_cast<size_t>(count), elemSize, &bytes) ||
        __builtin_add_overflow(bytes, headerSize(), &bytes))
        return nullptr;
    // calloc: large blocks come straight from the kernel as zero pages, so a sequence
    // that is never written costs no resident memory. A block that is filled by copying
    // needs no zeroing, and malloc is the faster path for small ones.
    auto* s = static_cast<uno_Sequence*>(zeroed ? std::calloc(1, bytes) : std::malloc(bytes));
    if (s == nullptr)
        return nullptr;
    // The caller receives the single reference and must hand it on or release it.
    s->refCount = 1;
    s->length = count;
    return s;
}

// The test is for "at least", and acquireSeq and releaseSeq both leave such a count alone, so the
// shared empty sequence keeps its starting value.
bool isStatic(const uno_Sequence* s) {
    return s->refCount >= kStaticCount;
}

// Relaxed order is enough, because the caller already holds a reference that keeps the block
// alive. The sequence must not be null, unlike in releaseSeq.
void acquireSeq(uno_Sequence* s) {
    if (!isStatic(s))
        __atomic_fetch_add(&s->refCount, 1, __ATOMIC_RELAXED);
}

// Accepts null so that uno_sequence_construct can pass on an out pointer that held nothing. The
// acquire and release ordering makes the other holders' earlier use of the block complete before
// it is freed.
void releaseSeq(uno_Sequence* s) {
    if (!s || isStatic(s))
        return;
    // A count of 1 is the caller's own reference: no other thread can hold one to take
    // or drop, so the block is freed without a locked decrement.
    if (__atomic_load_n(&s->refCount, __ATOMIC_ACQUIRE) == 1 ||
        __atomic_sub_fetch(&s->refCount, 1, __ATOMIC_ACQ_REL) == 0)
        std::free(s);
}

// Storage size of a value of the type class, for the classes the operations support.
size_t valueSize(typelib_TypeClass c) {
    switch (c) {
    case typelib_TypeClass_STRING:
        return sizeof(rtl_uString*);
    case typelib_TypeClass_TYPE:
        return sizeof(typelib_TypeDescriptionReference*);
    case typelib_TypeClass_ANY:
        return sizeof(uno_Any);
    case typelib_TypeClass_SEQUENCE:
        return sizeof(uno_Sequence*);
    case typelib_TypeClass_INTERFACE:
        return sizeof(void*);
    default:
        return fixedSize(c);
    }
}

// Expects raw memory and writes the default value: empty text, the void type, the empty any, the
// empty sequence, a null interface or zero bytes.
void constructByClass(void* m, typelib_TypeClass c) {
    switch (c) {
    case typelib_TypeClass_STRING:
        *static_cast<rtl_uString**>(m) = nullptr;
        rtl_uString_new(static_cast<rtl_uString**>(m));
        break;
    case typelib_TypeClass_TYPE:
        *static_cast<typelib_TypeDescriptionReference**>(m) = nullptr;
        // The slot was set to null first because this call releases whatever reference it finds
        // there, and raw memory would be taken for one.
        typelib_typedescriptionreference_new(static_cast<typelib_TypeDescriptionReference**>(m),
                                             typelib_TypeClass_VOID, "void");
        break;
    case typelib_TypeClass_ANY:
        uno_any_constructByRef(static_cast<uno_Any*>(m), nullptr, nullptr);
        break;
    case typelib_TypeClass_SEQUENCE:
        *static_cast<uno_Sequence**>(m) = &emptySequence;
        break;
    case typelib_TypeClass_INTERFACE:
        *static_cast<void**>(m) = nullptr;
        break;
    default:
        std::memset(m, 0, fixedSize(c));
        break;
    }
}

// The destination is raw memory: an old value there is overwritten without being released, so
// callers destruct it first or copy into fresh storage. Counted values are shared by taking one
// more reference instead of being duplicated.
void copyByClass(void* d, void* s, typelib_TypeClass c) {
    switch (c) {
    case typelib_TypeClass_STRING: {
        rtl_uString* str = *static_cast<rtl_uString**>(s);
        rtl_uString_acquire(str);
        *static_cast<rtl_uString**>(d) = str;
        break;
    }
    case typelib_TypeClass_TYPE: {
        auto* r = *static_cast<typelib_TypeDescriptionReference**>(s);
        typelib_typedescriptionreference_acquire(r);
        *static_cast<typelib_TypeDescriptionReference**>(d) = r;
        break;
    }
    case typelib_TypeClass_ANY:
        // A plain byte copy would not do: the data pointer of an any holding a small value would
        // still lead into the source.
        uno_any_copy(static_cast<uno_Any*>(d), static_cast<uno_Any*>(s));
        break;
    case typelib_TypeClass_SEQUENCE: {
        uno_Sequence* q = *static_cast<uno_Sequence**>(s);
        // Both holders now see the same block; uno_sequence_reference2One separates them before
        // one of them writes.
        acquireSeq(q);
        *static_cast<uno_Sequence**>(d) = q;
        break;
    }
    case typelib_TypeClass_INTERFACE: {
        auto* i = *static_cast<XInterface**>(s);
        if (i)
            i->acquire();
        *static_cast<XInterface**>(d) = i;
        break;
    }
    default:
        std::memcpy(d, s, fixedSize(c));
        break;
    }
}

// Gives back the references a value holds but leaves its bytes as they are, so the memory must be
// constructed again before further use. Fixed-size classes hold nothing to give back.
void destructByClass(void* m, typelib_TypeClass c) {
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
        releaseSeq(*static_cast<uno_Sequence**>(m));
        break;
    case typelib_TypeClass_INTERFACE: {
        auto* i = *static_cast<XInterface**>(m);
        if (i)
            i->release();
        break;
    }
    default:
        break;
    }
}

// The reference made here is never released, so the count can't fall to zero however many empty
// anys come and go.
typelib_TypeDescriptionReference* voidType() {
    // One shared reference for every empty any; it lives for the life of the process.
    static typelib_TypeDescriptionReference* v = [] {
        typelib_TypeDescriptionReference* r = nullptr;
        typelib_typedescriptionreference_new(&r, typelib_TypeClass_VOID, "void");
        return r;
    }();
    return v;
}

void makeEmptyAny(uno_Any* a) {
    a->type = voidType();
    // Each empty any owns a reference of its own, since uno_any_destruct releases the type whether
    // or not there is a value.
    typelib_typedescriptionreference_acquire(a->type);
    a->data = nullptr;
    a->reserved = nullptr;
}

} // namespace

namespace com::dax::mirl::uno::detail {

// Null bytes ask for a zeroed block. The result is null only when the block can't be allocated; a
// count of 0 or less gives the shared empty sequence.
uno_Sequence* newByteBlock(const void* bytes, int32_t count) noexcept {
    uno_Sequence* s = allocSequence(1, count, bytes == nullptr);
    if (s != nullptr && bytes != nullptr && count > 0)
        std::memcpy(s->elements, bytes, static_cast<size_t>(count));
    return s;
}

} // namespace com::dax::mirl::uno::detail

extern "C" {

// The out pointer must hold null or a valid sequence. An unknown element size or short memory
// returns false with it unchanged.
bool uno_sequence_construct(uno_Sequence** out, typelib_TypeDescription* sequenceType,
                            const void* elements, int32_t count) {
    size_t size = elementSize(sequenceType);
    if (size == 0 && sequenceType)
        size = elementSizeByName(sequenceType->typeName);
    if (size == 0)
        return false;
    uno_Sequence* s = allocSequence(size, count, elements == nullptr);
    if (s == nullptr)
        return false;
    if (elements && count > 0)
        std::memcpy(s->elements, elements, size * static_cast<size_t>(count));
    uno_Sequence* old = *out;
    *out = s;
    // Released last, so the elements passed in may lie inside the sequence being replaced.
    releaseSeq(old);
    return true;
}

bool uno_sequence_reference2One(uno_Sequence** sequence, typelib_TypeDescription* sequenceType) {
    uno_Sequence* s = *sequence;
    // An empty sequence has no elements to write, so it may stay shared. A count of 1 means the
    // caller is already the sole holder.
    if (s->length == 0 || __atomic_load_n(&s->refCount, __ATOMIC_ACQUIRE) == 1)
        return true;
    size_t size = elementSize(sequenceType);
    if (size == 0 && sequenceType)
        size = elementSizeByName(sequenceType->typeName);
    if (size == 0)
        return false;
    uno_Sequence* copy = allocSequence(size, s->length, false);
    if (copy == nullptr)
        return false;
    // The caller's reference keeps the old block alive during the copy. If three holders shared
    // it, the old count drops to 2 and the new block starts at 1.
    std::memcpy(copy->elements, s->elements, size * static_cast<size_t>(s->length));
    *sequence = copy;
    releaseSeq(s);
    return true;
}

void uno_sequence_acquire(uno_Sequence* s) {
    acquireSeq(s);
}
void uno_sequence_release(uno_Sequence* s) {
    releaseSeq(s);
}
uno_Sequence* uno_sequence_empty() {
    return &emptySequence;
}

void uno_constructData(void* memory, typelib_TypeDescription* type) {
    constructByClass(memory, type->typeClass);
}

void uno_copyData(void* destination, void* source, typelib_TypeDescription* type) {
    copyByClass(destination, source, type->typeClass);
}

bool uno_assignData(void* destination, typelib_TypeDescription* destinationType, void* source,
                    typelib_TypeDescription* sourceType) {
    // Class and name must both match; nothing is converted, and on a mismatch the destination
    // keeps its value.
    if (!typelib_typedescriptionreference_equals(destinationType->weakRef, sourceType->weakRef))
        return false;
    size_t n = valueSize(destinationType->typeClass);
    // Large enough for the biggest value that valueSize reports, and aligned so that an any can be
    // built in it.
    alignas(16) unsigned char fresh[sizeof(uno_Any) > 16 ? sizeof(uno_Any) : 16];
    if (n > sizeof(fresh))
        return false;
    // The new value is complete before the old one is destroyed, so source and destination may be
    // the same, or the source may be kept alive only by the destination.
    copyByClass(fresh, source, destinationType->typeClass);
    destructByClass(destination, destinationType->typeClass);
    // Moves the value: the references held in the temporary now belong to the destination, so the
    // temporary is not destructed.
    std::memcpy(destination, fresh, n);
    if (destinationType->typeClass == typelib_TypeClass_ANY) {
        auto* a = static_cast<uno_Any*>(destination);
        // An any with a small value points into itself, here into the temporary on the stack.
        // After the move it must point at its own reserved field, or it would dangle once this
        // function returns.
        if (a->data == &reinterpret_cast<uno_Any*>(fresh)->reserved)
            a->data = &a->reserved;
    }
    return true;
}

void uno_destructData(void* memory, typelib_TypeDescription* type) {
    destructByClass(memory, type->typeClass);
}

void uno_any_construct(uno_Any* any, void* value, typelib_TypeDescription* type) {
    uno_any_constructByRef(any, value, type ? type->weakRef : nullptr);
}

// The any is taken as raw memory, so one already in use must be destructed first or its value and
// type reference leak.
void uno_any_constructByRef(uno_Any* any, void* value, typelib_TypeDescriptionReference* type) {
    if (value == nullptr || type == nullptr || type->typeClass == typelib_TypeClass_VOID) {
        makeEmptyAny(any);
        return;
    }
    size_t n = valueSize(type->typeClass);
    if (n == 0) {
        makeEmptyAny(any);
        return;
    }
    void* storage = &any->reserved;
    // With 8-byte pointers, a double or a string pointer fits in place, while an any held inside
    // an any needs a heap block.
    if (n > sizeof(void*)) {
        storage = std::malloc(n);
        if (storage == nullptr)
            throw std::bad_alloc();
    }
    // For a value that is itself an any, this comes back to this function through uno_any_copy,
    // one level deeper for each nested any.
    copyByClass(storage, value, type->typeClass);
    typelib_typedescriptionreference_acquire(type);
    any->type = type;
    any->data = storage;
    if (storage != &any->reserved)
        any->reserved = nullptr;
}

// An empty source has null data and so yields an empty destination.
void uno_any_copy(uno_Any* destination, const uno_Any* source) {
    uno_any_constructByRef(destination, source->data, source->type);
}

void uno_any_destruct(uno_Any* any) {
    if (any->data) {
        // Needs the type to know how to destroy the value, so the type reference is released only
        // afterwards.
        destructByClass(any->data, any->type->typeClass);
        if (any->data != &any->reserved)
            std::free(any->data);
    }
    typelib_typedescriptionreference_release(any->type);
    // With type and data null, a second destruct does nothing, but the any must be constructed
    // again before its type is read.
    any->type = nullptr;
    any->data = nullptr;
}
}
