/// \file
/// com::dax::mirl::uno::Reference<T>: holds one counted reference to an interface.
#pragma once

#include "hierarchy/runtime/uno/any.hpp"
#include "hierarchy/runtime/uno/xinterface.hpp"

#include <type_traits>
#include <utility>

namespace com::dax::mirl::uno {

/// The tag that makes a Reference constructor ask its source for the interface:
/// `uno::Reference<io::XSeekable> seekable(stream, uno::QUERY_INTERFACE);` holds the
/// source's XSeekable, or nothing when the source does not offer it.
enum UnoReference_Query {
    /// Ask the source for the interface.
    QUERY_INTERFACE,
    /// The former spelling of QUERY_INTERFACE, kept for one release.
    UNO_QUERY [[deprecated("use uno::QUERY_INTERFACE")]] = QUERY_INTERFACE
};

/// Holds one counted reference to an object through its interface (or class) `T`, or
/// nothing.
///
/// The reference is taken when a Reference is made or assigned and given back when it is
/// destroyed, cleared or assigned anew; the last one given back destroys the object, so
/// hold the library's objects only through references (create them with `new`, never
/// `delete` them). A Reference is copied, assigned, returned and passed like a value.
///
/// \par Threads
/// The objects' counts are atomic, so separate Reference objects to one object may be
/// copied and destroyed in different threads at once. One Reference object itself is not
/// to be assigned in one thread while another uses it.
/// \tparam T an interface, or a class of the library such as hierarchy::FileInStream.
template <class T> class Reference {
public:
    /// An empty reference. Never fails.
    Reference() noexcept = default;
    /// A reference to `p`, taking one reference on it. Never fails.
    /// \param p the object, or null for an empty reference.
    Reference(T* p) noexcept : m_ptr(p) {
        if (m_ptr)
            m_ptr->acquire();
    }
    /// Another reference to the object of `o`. Never fails.
    /// \param o the reference to copy.
    Reference(const Reference& o) noexcept : Reference(o.m_ptr) {}
    /// Takes the reference of `o`, which becomes empty. Never fails.
    /// \param o the reference to move from.
    Reference(Reference&& o) noexcept : m_ptr(std::exchange(o.m_ptr, nullptr)) {}
    /// Another reference to the object of `o`, through its base `T`. Never fails.
    /// \tparam U a class or interface derived from `T`.
    /// \param o the reference to copy.
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Reference(const Reference<U>& o) noexcept : Reference(static_cast<T*>(o.get())) {}
    /// Asks `source` for interface `T` (XInterface::queryInterface()): the reference holds
    /// the object's `T`, or nothing when it does not offer it or `source` is null. Raises
    /// `std::bad_alloc` when memory is short.
    /// \param source the object asked, or null.
    Reference(XInterface* source, UnoReference_Query) {
        if (source)
            m_ptr = extract(source->queryInterface(typeOf<T>()));
    }
    /// Asks the object of `source` for interface `T`: the reference holds the object's `T`,
    /// or nothing when it does not offer it or `source` is empty. The object itself is
    /// asked, so that `source` may also name a class with several XInterface bases. Raises
    /// `std::bad_alloc` when memory is short.
    /// \tparam U the class or interface `source` names.
    /// \param source the reference to the object asked; it may be empty.
    template <class U> Reference(const Reference<U>& source, UnoReference_Query) {
        if (source.get())
            m_ptr = extract(source->queryInterface(typeOf<T>()));
    }
    /// Takes `T` from an any that holds an interface of type `T` (one more reference);
    /// empty otherwise.
    /// \param any the any, such as a result of XInterface::queryInterface().
    explicit Reference(const Any& any) : m_ptr(extract(any)) {}
    /// Gives back the reference, if any.
    ~Reference() {
        if (m_ptr)
            m_ptr->release();
    }

    /// Refers to the object of `o` from now on. The new reference is taken before the old
    /// one is released, so assigning a reference to itself is safe. Never fails.
    /// \param o the reference to copy.
    /// \return this reference.
    // NOLINTNEXTLINE(bugprone-unhandled-self-assignment): the new one is taken first
    Reference& operator=(const Reference& o) noexcept {
        set(o.m_ptr);
        return *this;
    }
    /// Takes the reference of `o`, which becomes empty, and gives back the old one. Never
    /// fails.
    /// \param o the reference to move from.
    /// \return this reference.
    Reference& operator=(Reference&& o) noexcept {
        T* old = std::exchange(m_ptr, std::exchange(o.m_ptr, nullptr));
        if (old)
            old->release();
        return *this;
    }
    /// Refers to `p` from now on, as set(). Never fails.
    /// \param p the object, or null to empty the reference.
    /// \return this reference.
    Reference& operator=(T* p) noexcept {
        set(p);
        return *this;
    }

    /// Refers to `p` from now on: takes a reference on `p` first, then gives back the old
    /// one (which may destroy the old object). Setting the object already held is safe.
    /// Never fails.
    /// \param p the object, or null to empty the reference.
    /// \return true when the reference now holds an object (`p` was not null), false when
    ///     it is empty, as is() then returns.
    bool set(T* p) noexcept {
        if (p)
            p->acquire();
        T* old = m_ptr;
        m_ptr = p;
        if (old)
            old->release();
        return m_ptr != nullptr;
    }
    /// Gives back the reference; the Reference is empty afterwards. Never fails.
    void clear() noexcept { set(nullptr); }
    /// The object; no reference is taken for the caller.
    /// \return the pointer, valid while this reference (or another) holds the object; null
    ///     when empty.
    T* get() const noexcept { return m_ptr; }
    /// The object's members; the reference must not be empty.
    /// \return the pointer.
    T* operator->() const noexcept { return m_ptr; }
    /// Whether the reference holds an object.
    /// \return true when it does.
    bool is() const noexcept { return m_ptr != nullptr; }
    /// Whether the reference holds an object, as is().
    explicit operator bool() const noexcept { return m_ptr != nullptr; }
    /// The same object through the same pointer.
    /// \param a a reference.
    /// \param b another reference.
    /// \return whether they hold the same pointer (two empty references are equal).
    friend bool operator==(const Reference& a, const Reference& b) { return a.m_ptr == b.m_ptr; }
    /// Different pointers, as !(a == b).
    /// \param a a reference.
    /// \param b another reference.
    /// \return whether they hold different pointers.
    friend bool operator!=(const Reference& a, const Reference& b) { return a.m_ptr != b.m_ptr; }

private:
    static T* extract(const Any& any) {
        if (any.getValueType() != typeOf<T>())
            return nullptr;
        T* p = static_cast<T*>(any.getInterface());
        if (p)
            p->acquire();
        return p;
    }
    T* m_ptr = nullptr;
};

} // namespace com::dax::mirl::uno
