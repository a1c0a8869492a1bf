// The class pattern shared by every component of the library: cppu::OWeakObject first,
// then one base per interface. queryInterface tests the interfaces in the order given,
// answers the first match with that interface's entry (one reference taken for the
// caller), and otherwise hands the question to OWeakObject.
#pragma once

#include "hierarchy/runtime/cppu/weak_object.hpp"
#include "hierarchy/runtime/uno/any.hpp"
#include "hierarchy/runtime/uno/type.hpp"

namespace com::dax::mirl::hierarchy {

template <class... Interfaces> class Component : public cppu::OWeakObject, public Interfaces... {
public:
    uno::Any queryInterface(const uno::Type& aType) override {
        uno::Any answer;
        // Stops at the first match, so later interfaces' types are not even built.
        if ((offer<Interfaces>(aType, answer) || ...))
            return answer;
        return cppu::OWeakObject::queryInterface(aType);
    }
    void acquire() noexcept override { cppu::OWeakObject::acquire(); }
    void release() noexcept override { cppu::OWeakObject::release(); }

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

} // namespace com::dax::mirl::hierarchy
