// com::dax::mirl::uno::XInterface: the root of every interface. Interfaces derive
// from it singly, so an interface pointer is also its XInterface pointer.
#pragma once

#include "hierarchy/runtime/runtime_api.hpp"
#include "hierarchy/runtime/uno/type.hpp"

#include <type_traits>

namespace com::dax::mirl::uno {

class Any;

// ABI: callers compile against this table. Its first three slots are queryInterface,
// acquire and release in this order, and the class is one table pointer with no data;
// neither may change.
class XInterface {
public:
    virtual Any queryInterface(const Type& aType) = 0;
    virtual void acquire() noexcept = 0;
    virtual void release() noexcept = 0;

protected:
    ~XInterface() = default;
};
static_assert(std::is_polymorphic_v<XInterface> && sizeof(XInterface) == sizeof(void*),
              "the root interface is one table pointer, fixed by its callers");

// "com.dax.mirl.uno.XInterface", registered with its three methods on first use.
template <> struct RT_API TypeGetter<XInterface> { static const Type& get(); };

} // namespace com::dax::mirl::uno
