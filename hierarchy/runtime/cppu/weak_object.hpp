// cppu::OWeakObject: the base of every component. It holds an atomic reference count
// that starts at 0; the last release destroys the object through its virtual
// destructor. Its own interface is XInterface.
#pragma once

#include "hierarchy/runtime/runtime_api.hpp"
#include "hierarchy/runtime/uno/any.hpp"
#include "hierarchy/runtime/uno/reference.hpp"
#include "hierarchy/runtime/uno/xinterface.hpp"

#include <atomic>
#include <cstdint>

namespace cppu {

class RT_API OWeakObject : public com::dax::mirl::uno::XInterface {
public:
    OWeakObject() = default;
    OWeakObject(const OWeakObject&) = delete;
    OWeakObject& operator=(const OWeakObject&) = delete;

    com::dax::mirl::uno::Any queryInterface(const com::dax::mirl::uno::Type& aType) override;
    void acquire() noexcept override;
    void release() noexcept override;
    // The weak adapter of the object; objects here have no weak connection, so it is
    // always empty.
    virtual com::dax::mirl::uno::Reference<com::dax::mirl::uno::XInterface> queryAdapter();
    virtual ~OWeakObject();

    int32_t referenceCount() const noexcept { return m_refCount.load(std::memory_order_relaxed); }

protected:
    std::atomic<int32_t> m_refCount{0};
    void* m_pWeakConnectionPoint = nullptr;
};

} // namespace cppu
