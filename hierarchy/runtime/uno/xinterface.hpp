/// \file
/// com::dax::mirl::uno::XInterface: the root of every interface. Interfaces derive
/// from it singly, so an interface pointer is also its XInterface pointer.
#pragma once

#include "hierarchy/runtime/runtime_api.hpp"
#include "hierarchy/runtime/uno/type.hpp"

#include <type_traits>

namespace com::dax::mirl::uno {

class Any;

/// The root interface, "com.dax.mirl.uno.XInterface": reference counting and interface
/// queries.
///
/// ABI: callers compile against this table. Its first three slots are queryInterface,
/// acquire and release in this order, and the class is one table pointer with no data;
/// neither may change. Objects are destroyed by their last release(), never through this
/// class (its destructor is protected).
///
/// \par Threads
/// The library's objects count atomically: acquire() and release() may run in any number
/// of threads at once, and queryInterface() may run beside them.
class XInterface {
public:
    /// Asks the object for the interface of type `aType`.
    /// \param aType the interface's type, such as uno::typeOf<io::XSeekable>().
    /// \return an any holding the object's interface pointer of that type, with one
    ///     reference taken for the caller (the any gives it back when it goes); the empty
    ///     any when the object does not offer the interface. Reference's QUERY_INTERFACE
    ///     constructor does this and keeps the result.
    virtual Any queryInterface(const Type& aType) = 0;
    /// Takes one more reference to the object. Never fails.
    virtual void acquire() noexcept = 0;
    /// Gives back one reference; the last one destroys the object. Never fails.
    virtual void release() noexcept = 0;

protected:
    ~XInterface() = default;
};
static_assert(std::is_polymorphic_v<XInterface> && sizeof(XInterface) == sizeof(void*),
              "the root interface is one table pointer, fixed by its callers");

/// The type of XInterface: "com.dax.mirl.uno.XInterface", registered with its three
/// methods on first use.
template <> struct RT_API TypeGetter<XInterface> {
    /// \return the type, as typeOf<XInterface>() returns it.
    static const Type& get();
};

} // namespace com::dax::mirl::uno
