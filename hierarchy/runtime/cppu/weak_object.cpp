/*
 * Implements the reference-counted lifetime and the interface lookup that components inherit.
 */
#include "hierarchy/runtime/cppu/weak_object.hpp"

namespace cppu {

using com::dax::mirl::uno::Any;
using com::dax::mirl::uno::Reference;
using com::dax::mirl::uno::Type;
using com::dax::mirl::uno::typeOf;
using com::dax::mirl::uno::XInterface;

Any OWeakObject::queryInterface(const Type& aType) {
    if (aType == typeOf<XInterface>())
        return Any(aType, static_cast<XInterface*>(this));
    return Any();
}

void OWeakObject::acquire() noexcept {
    m_refCount.fetch_add(1, std::memory_order_relaxed);
}

void OWeakObject::release() noexcept {
    // fetch_sub returns the previous count, so 1 means this was the last reference; acq_rel makes
    // the writes other holders made before their release visible to the destructor.
    if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

Reference<XInterface> OWeakObject::queryAdapter() {
    return Reference<XInterface>();
}

OWeakObject::~OWeakObject() = default;

} // namespace cppu
