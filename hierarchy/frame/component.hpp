/// \file
/// The class pattern shared by every component of the library: cppu::OWeakObject first,
/// then one base per interface. queryInterface tests the interfaces in the order given,
/// answers the first match with that interface's entry (one reference taken for the
/// caller), and otherwise hands the question to OWeakObject.
//
// The template has default visibility and its overrides are defined outside the class, so
// that they are not inline: the library then exports their instantiations for its own
// classes together with the interface thunks, which a caller's compiler may call
// directly once it knows an object's class.
#pragma once

#include "hierarchy/frame/hierarchy_api.hpp"
#include "hierarchy/runtime/cppu/weak_object.hpp"
#include "hierarchy/runtime/uno/any.hpp"
#include "hierarchy/runtime/uno/type.hpp"

namespace com::dax::mirl::hierarchy {

/// The base of a component with the interfaces `Interfaces`: cppu::OWeakObject first, then
/// one base per interface, in the order given.
///
/// Every interface's XInterface methods lead to the ones here, so the object has one count
/// whichever interface it is held through. A class with several interfaces holds several
/// XInterface bases; to hold the object as a plain uno::XInterface, take the one of
/// cppu::OWeakObject (`static_cast<cppu::OWeakObject*>(object)`).
///
/// \par Threads
/// As cppu::OWeakObject: the count is atomic, and queryInterface() changes nothing (the
/// first query of an interface registers its type under the runtime's global mutex).
/// \tparam Interfaces the interfaces the component offers, each derived from
///     uno::XInterface.
template <class... Interfaces>
class HIERARCHY_API Component : public cppu::OWeakObject, public Interfaces... {
public:
    /// Answers the first of `Interfaces` whose type is `aType`, else what
    /// cppu::OWeakObject::queryInterface() answers (uno::XInterface).
    /// \param aType the interface's type, such as uno::typeOf<io::XSeekable>().
    /// \return an any holding the object's entry of that interface (one reference taken
    ///     for the caller); the empty any when the object does not offer it. Raises
    ///     `std::bad_alloc` when memory for the interface's type runs out.
    uno::Any queryInterface(const uno::Type& aType) override;
    /// Adds one to the object's count (cppu::OWeakObject::acquire()). Never fails.
    void acquire() noexcept override;
    /// Takes one from the object's count; at 0 destroys the object
    /// (cppu::OWeakObject::release()). Never fails.
    void release() noexcept override;

private:
    template <class I> bool offer(const uno::Type& requested, uno::Any& answer) {
        const uno::Type& own = uno::typeOf<I>();
        if (!typelib_typedescriptionreference_equals(own.getTypeLibType(),
                                                     requested.getTypeLibType()))
            return false;
        answer = uno::Any(own, static_cast<I*>(this));
        return true;
    }
};

template <class... Interfaces>
uno::Any Component<Interfaces...>::queryInterface(const uno::Type& aType) {
    uno::Any answer;
    // Stops at the first match, so later interfaces' types are not even built.
    if ((offer<Interfaces>(aType, answer) || ...))
        return answer;
    return cppu::OWeakObject::queryInterface(aType);
}

template <class... Interfaces> void Component<Interfaces...>::acquire() noexcept {
    cppu::OWeakObject::acquire();
}

template <class... Interfaces> void Component<Interfaces...>::release() noexcept {
    cppu::OWeakObject::release();
}

} // namespace com::dax::mirl::hierarchy
