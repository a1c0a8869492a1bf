/// \file
/// C interface of the runtime's values: sequences, any values, and the generic value
/// operations by type description. The functions that allocate report a short memory by
/// their result (false) and never throw; the value classes (sequence.hpp, any.hpp) turn
/// that result into std::bad_alloc.
///
/// Sequences are counted (atomically): one may be shared between threads as long as
/// none writes it, and a writer first makes it exclusively owned
/// (uno_sequence_reference2One()). The empty sequence is one shared block that is never
/// freed and must never be written. One sequence pointer or any value is not to be
/// written by two threads at once.
#pragma once

#include "hierarchy/runtime/runtime_api.hpp"
#include "hierarchy/runtime/typelib/type_description.hpp"

#include <cstdint>

extern "C" {

/// A counted sequence: count, element count, then the elements. Elements of a new
/// sequence are zero bytes.
struct uno_Sequence {
    int32_t refCount; ///< Holders of the sequence; managed by acquire and release.
    int32_t length;   ///< The number of elements.
    /// The elements; the block is as long as they need.
    alignas(8) char elements[8];
};

/// A value with its type. `data` points at the value: at `reserved` for values that fit
/// a pointer (interfaces hold their pointer there), elsewhere at heap storage owned by
/// the any. An empty any has type "void" and no value.
struct uno_Any {
    typelib_TypeDescriptionReference* type; ///< The value's type, one reference held.
    void* data;                             ///< The value; null in an empty any.
    void* reserved;                         ///< Room for a value that fits a pointer.
};

/// Makes *out a new sequence of `count` elements of the element type of `sequenceType`.
/// \param[in,out] out the sequence to replace (null or a sequence); released when the
///     new one is made.
/// \param sequenceType the sequence's description; its elements must have a fixed size.
/// \param elements the values to copy, or null for zero bytes.
/// \param count the number of elements; 0 or less gives the shared empty sequence.
/// \return false when memory is short or the element type has no fixed size (*out
///     unchanged).
RT_API bool uno_sequence_construct(uno_Sequence** out, typelib_TypeDescription* sequenceType,
                                   const void* elements, int32_t count);
/// Makes *sequence exclusively owned, copying it when it is shared, so that it may be
/// written; an empty one stays the shared empty sequence (there is nothing to write).
/// \param[in,out] sequence the sequence.
/// \param sequenceType its description.
/// \return false when memory is short (*sequence unchanged).
RT_API bool uno_sequence_reference2One(uno_Sequence** sequence,
                                       typelib_TypeDescription* sequenceType);
/// Gives *sequence `count` elements: the first ones keep their values, added ones are zero
/// bytes, and the result is exclusively owned. An exclusively owned sequence is resized in
/// its own block, so growing it costs no second copy of its elements.
/// \param[in,out] sequence the sequence.
/// \param sequenceType its description.
/// \param count the new number of elements; 0 or less gives the empty sequence.
/// \return false when memory is short or the element type has no fixed size (*sequence
///     unchanged).
RT_API bool uno_sequence_realloc(uno_Sequence** sequence, typelib_TypeDescription* sequenceType,
                                 int32_t count);
/// Makes *sequence a byte sequence of `count` bytes copied from `bytes`.
///
/// The bytes go into its own block when the caller holds the only reference and the block
/// has room for them without wasting much (at most twice the bytes and 128 more),
/// otherwise into a new block. A reader that keeps a reference to the sequence it handed
/// out thus fills the same block again once its caller has let go of it.
/// \param[in,out] sequence the sequence.
/// \param bytes the bytes to copy.
/// \param count their number; 0 or less gives the empty sequence.
/// \return false when memory is short (*sequence unchanged).
RT_API bool uno_sequence_assignBytes(uno_Sequence** sequence, const void* bytes, int32_t count);
/// Takes one more reference to `sequence`.
/// \param sequence the sequence (not null).
RT_API void uno_sequence_acquire(uno_Sequence* sequence);
/// Gives back one reference to `sequence`; the last one frees it.
/// \param sequence the sequence, or null (nothing happens).
RT_API void uno_sequence_release(uno_Sequence* sequence);
/// The shared empty sequence.
/// \return the empty sequence, with one reference for the caller (releasing it is
///     optional: it is never freed).
RT_API uno_Sequence* uno_sequence_empty();

/// Makes the default value of `type` in `memory`: zero, the empty string, the "void"
/// type, the empty any, the empty sequence or a null interface.
///
/// The generic value operations serve the simple types, strings, types, anys, sequences
/// of fixed-size elements and interfaces; `memory` is storage of the type's size.
/// \param memory the storage.
/// \param type the value's description.
RT_API void uno_constructData(void* memory, typelib_TypeDescription* type);
/// Makes in `destination` a copy of the value at `source` (references shared, not deep).
/// \param destination storage of the type's size, holding no value yet.
/// \param source the value.
/// \param type their description.
/// \return false when memory is short; `destination` then holds the type's default value.
RT_API bool uno_copyData(void* destination, void* source, typelib_TypeDescription* type);
/// Assigns a value of the same type: the old value of `destination` is given up.
/// \param destination the value to replace.
/// \param destinationType its description.
/// \param source the value to copy.
/// \param sourceType its description.
/// \return false, with nothing changed, when the types differ or memory is short.
RT_API bool uno_assignData(void* destination, typelib_TypeDescription* destinationType,
                           void* source, typelib_TypeDescription* sourceType);
/// Gives up the value in `memory`: releases the string, type, sequence or interface it
/// holds, or destroys the any. The storage itself stays the caller's.
/// \param memory the value.
/// \param type its description.
RT_API void uno_destructData(void* memory, typelib_TypeDescription* type);

/// Makes *any hold a copy of *value of type `type`.
/// \param[out] any storage for an any, holding none yet.
/// \param value the value, or null for the empty any.
/// \param type its description, or null for the empty any; a type whose values the any
///     cannot hold (a struct or exception) gives the empty any too.
/// \return false when memory is short; *any is then the empty any.
RT_API bool uno_any_construct(uno_Any* any, void* value, typelib_TypeDescription* type);
/// The same as uno_any_construct() with only a type reference; used for values whose
/// description is not registered (simple types, interface values). An interface value
/// takes one reference on the interface.
/// \param[out] any storage for an any, holding none yet.
/// \param value the value, or null for the empty any.
/// \param type the value's type, or null for the empty any.
/// \return false when memory is short; *any is then the empty any.
RT_API bool uno_any_constructByRef(uno_Any* any, void* value,
                                   typelib_TypeDescriptionReference* type);
/// Makes *destination hold a copy of the value of *source.
/// \param[out] destination storage for an any, holding none yet.
/// \param source the any to copy.
/// \return false when memory is short; *destination is then the empty any.
RT_API bool uno_any_copy(uno_Any* destination, const uno_Any* source);
/// Gives up the value of *any and its type; the any then holds nothing and must be made
/// again before it is used.
/// \param any the any.
RT_API void uno_any_destruct(uno_Any* any);
}
