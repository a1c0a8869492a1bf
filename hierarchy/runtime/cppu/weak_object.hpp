/// \file
/// cppu::OWeakObject: the base of every component. It holds an atomic reference count
/// that starts at 0; the last release destroys the object through its virtual
/// destructor. Its own interface is XInterface.
#pragma once

#include "hierarchy/runtime/runtime_api.hpp"
#include "hierarchy/runtime/uno/any.hpp"
#include "hierarchy/runtime/uno/reference.hpp"
#include "hierarchy/runtime/uno/xinterface.hpp"

#include <atomic>
#include <cstdint>

namespace cppu {

/// The base of every component: an atomic reference count and the XInterface of the
/// object.
///
/// A new object has the count 0; the first uno::Reference takes it to 1, and the release
/// that brings it back to 0 destroys the object through its virtual destructor. So create
/// components with `new`, hold them through references, and never `delete` one or make one
/// on the stack. A class with several interfaces holds several XInterface bases; take the
/// one of this base for a plain `uno::Reference<uno::XInterface>`.
///
/// \par Threads
/// The count is atomic: acquire() and release() may run in any number of threads at once,
/// and so may queryInterface() and queryAdapter(), which change nothing.
class RT_API OWeakObject : public com::dax::mirl::uno::XInterface {
public:
    /// An object with the count 0.
    OWeakObject() = default;
    OWeakObject(const OWeakObject&) = delete;
    OWeakObject& operator=(const OWeakObject&) = delete;

    /// Answers the type of uno::XInterface with this object's XInterface.
    /// \param aType the interface's type.
    /// \return an any holding this base's XInterface pointer (one reference taken for the
    ///     caller) for "com.dax.mirl.uno.XInterface"; the empty any for every other type.
    com::dax::mirl::uno::Any queryInterface(const com::dax::mirl::uno::Type& aType) override;
    /// Adds one to the count. Never fails.
    void acquire() noexcept override;
    /// Takes one from the count; at 0 destroys the object. Never fails.
    void release() noexcept override;
    /// The weak adapter of the object; objects here have no weak connection.
    /// \return always an empty reference.
    virtual com::dax::mirl::uno::Reference<com::dax::mirl::uno::XInterface> queryAdapter();
    /// Runs from the last release(); derived classes release what they own in theirs.
    virtual ~OWeakObject();

    /// The count as it stands, for tests and diagnostics: another thread may change it
    /// at once.
    /// \return the number of references held.
    int32_t referenceCount() const noexcept { return m_refCount.load(std::memory_order_relaxed); }

protected:
    // ABI: derived classes compiled elsewhere place their interface entries after these
    // fields, so the object starts with the table pointer, the 32-bit count and the
    // adapter pointer, in this order and nothing else.

    /// The reference count; 0 when the object is made.
    std::atomic<int32_t> m_refCount{0};
    /// The weak connection point; always null here.
    void* m_pWeakConnectionPoint = nullptr;
};
// The count is padded to a pointer's alignment, so the three fields take three pointers.
static_assert(sizeof(std::atomic<int32_t>) == sizeof(int32_t) &&
                  sizeof(OWeakObject) == 3 * sizeof(void*),
              "table pointer, count and adapter pointer are the whole base, fixed by callers");

} // namespace cppu
