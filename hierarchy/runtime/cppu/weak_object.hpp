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
    // ABI: derived classes compiled elsewhere place their interface entries after these
    // fields, so the object starts with the table pointer, the 32-bit count and the
    // adapter pointer, in this order and nothing else.
    std::atomic<int32_t> m_refCount{0};
    void* m_pWeakConnectionPoint = nullptr;
};
// The count is padded to a pointer's alignment, so the three fields take three pointers.
static_assert(sizeof(std::atomic<int32_t>) == sizeof(int32_t) &&
                  sizeof(OWeakObject) == 3 * sizeof(void*),
              "table pointer, count and adapter pointer are the whole base, fixed by callers");

} // namespace cppu
