// com::dax::mirl::uno::XInterface: the root of every interface. Interfaces derive
// from it singly, so an interface pointer is also its XInterface pointer.
#pragma once

#include "hierarchy/runtime/runtime_api.hpp"
#include "hierarchy/runtime/uno/type.hpp"

namespace com::dax::mirl::uno {

class Any;

class XInterface {
public:
    virtual Any queryInterface(const Type& aType) = 0;
    virtual void acquire() noexcept = 0;
    virtual void release() noexcept = 0;

protected:
    ~XInterface() = default;
};

// "com.dax.mirl.uno.XInterface", registered with its three methods on first use.
template <> struct RT_API TypeGetter<XInterface> { static const Type& get(); };

} // namespace com::dax::mirl::uno
