// C interface of the runtime's values: sequences, any values, and the generic value
// operations by type description. The functions that allocate report a short memory by
// their result (false) and never throw; the value classes (sequence.hpp, any.hpp) turn
// that result into std::bad_alloc.
#pragma once

#include "hierarchy/runtime/runtime_api.hpp"
#include "hierarchy/runtime/typelib/type_description.hpp"

#include <cstdint>

extern "C" {

// A counted sequence: count, element count, then the elements. Elements of a new
// sequence are zero bytes.
struct uno_Sequence {
    int32_t refCount;
    int32_t length;
    alignas(8) char elements[8];
};

// A value with its type. `data` points at the value: at `reserved` for values that fit
// a pointer (interfaces hold their pointer there), elsewhere at heap storage owned by
// the any. An empty any has type "void" and no value.
struct uno_Any {
    typelib_TypeDescriptionReference* type;
    void* data;
    void* reserved;
};

// A new sequence of `count` elements of the element type of the sequence description
// `sequenceType`, copied from `elements` or zero when `elements` is null. False when
// memory is short or the element type has no fixed size; *out is then unchanged.
RT_API bool uno_sequence_construct(uno_Sequence** out, typelib_TypeDescription* sequenceType,
                                   const void* elements, int32_t count);
// Makes *sequence exclusively owned, copying it when it is shared. False when memory is
// short; *sequence is then unchanged.
RT_API bool uno_sequence_reference2One(uno_Sequence** sequence,
                                       typelib_TypeDescription* sequenceType);
// Gives *sequence `count` elements: the first ones keep their values, added ones are zero
// bytes, and the result is exclusively owned. An exclusively owned sequence is resized in
// its own block, so growing it costs no second copy of its elements. False when memory is
// short or the element type has no fixed size; *sequence is then unchanged.
RT_API bool uno_sequence_realloc(uno_Sequence** sequence, typelib_TypeDescription* sequenceType,
                                 int32_t count);
// Makes *sequence a byte sequence of `count` bytes copied from `bytes`: in its own block
// when the caller holds the only reference and the block has room for them without
// wasting much (at most twice the bytes and 128 more), otherwise in a new block. A
// reader that keeps a reference to the sequence it handed out thus fills the same block
// again once its caller has let go of it. False when memory is short; *sequence is then
// unchanged.
RT_API bool uno_sequence_assignBytes(uno_Sequence** sequence, const void* bytes, int32_t count);
RT_API void uno_sequence_acquire(uno_Sequence* sequence);
RT_API void uno_sequence_release(uno_Sequence* sequence);
// The shared empty sequence (one reference taken for the caller).
RT_API uno_Sequence* uno_sequence_empty();

// Generic value operations for the simple types, strings, types, anys, sequences of
// fixed-size elements and interfaces. `memory` is storage of the type's size.
RT_API void uno_constructData(void* memory, typelib_TypeDescription* type);
// False when memory is short; `destination` then holds the type's default value.
RT_API bool uno_copyData(void* destination, void* source, typelib_TypeDescription* type);
// Assigns a value of the same type; false (nothing changed) when the types differ or
// memory is short.
RT_API bool uno_assignData(void* destination, typelib_TypeDescription* destinationType,
                           void* source, typelib_TypeDescription* sourceType);
RT_API void uno_destructData(void* memory, typelib_TypeDescription* type);

// An any holding a copy of *value; null value or type give the empty any. False when
// memory is short; *any is then the empty any.
RT_API bool uno_any_construct(uno_Any* any, void* value, typelib_TypeDescription* type);
// The same with only a type reference; used for values whose description is not
// registered (simple types, interface values).
RT_API bool uno_any_constructByRef(uno_Any* any, void* value,
                                   typelib_TypeDescriptionReference* type);
RT_API bool uno_any_copy(uno_Any* destination, const uno_Any* source);
RT_API void uno_any_destruct(uno_Any* any);
}
