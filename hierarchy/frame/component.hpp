// The class pattern shared by every component of the library: cppu::OWeakObject first,
// then one base per interface. queryInterface tests the interfaces in the order given,
// answers the first match with that interface's entry (one reference taken for the
// caller), and otherwise hands the question to OWeakObject.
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

template <class... Interfaces>
class HIERARCHY_API Component : public cppu::OWeakObject, public Interfaces... {
public:
    uno::Any queryInterface(const uno::Type& aType) override;
    void acquire() noexcept override;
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
