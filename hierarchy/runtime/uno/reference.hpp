// com::dax::mirl::uno::Reference<T>: holds one counted reference to an interface.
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
    QUERY_INTERFACE,
    /// The former spelling of QUERY_INTERFACE, kept for one release.
    UNO_QUERY [[deprecated("use uno::QUERY_INTERFACE")]] = QUERY_INTERFACE
};

template <class T> class Reference {
public:
    Reference() noexcept = default;
    Reference(T* p) noexcept : ptr(p) {
        if (ptr)
            ptr->acquire();
    }
    Reference(const Reference& o) noexcept : Reference(o.ptr) {}
    Reference(Reference&& o) noexcept : ptr(std::exchange(o.ptr, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Reference(const Reference<U>& o) noexcept : Reference(static_cast<T*>(o.get())) {}
    // Asks `source` for interface T; empty when it does not have it.
    Reference(XInterface* source, UnoReference_Query) {
        if (source)
            ptr = extract(source->queryInterface(typeOf<T>()));
    }
    // The object itself is asked, so that `source` may also name a class with several
    // XInterface bases.
    template <class U> Reference(const Reference<U>& source, UnoReference_Query) {
        if (source.get())
            ptr = extract(source->queryInterface(typeOf<T>()));
    }
    // Takes T from an any that holds T; empty otherwise.
    explicit Reference(const Any& any) : ptr(extract(any)) {}
    ~Reference() {
        if (ptr)
            ptr->release();
    }

    // The new reference is taken before the old one is released.
    Reference& operator=(const Reference& o) noexcept {
        set(o.ptr);
        return *this;
    }
    Reference& operator=(Reference&& o) noexcept {
        T* old = std::exchange(ptr, std::exchange(o.ptr, nullptr));
        if (old)
            old->release();
        return *this;
    }
    Reference& operator=(T* p) noexcept {
        set(p);
        return *this;
    }

    bool set(T* p) noexcept {
        if (p)
            p->acquire();
        T* old = ptr;
        ptr = p;
        if (old)
            old->release();
        return ptr != nullptr;
    }
    void clear() noexcept { set(nullptr); }
    T* get() const noexcept { return ptr; }
    T* operator->() const noexcept { return ptr; }
    bool is() const noexcept { return ptr != nullptr; }
    explicit operator bool() const noexcept { return ptr != nullptr; }
    friend bool operator==(const Reference& a, const Reference& b) { return a.ptr == b.ptr; }
    friend bool operator!=(const Reference& a, const Reference& b) { return a.ptr != b.ptr; }

private:
    static T* extract(const Any& any) {
        if (any.getValueType() != typeOf<T>())
            return nullptr;
        T* p = static_cast<T*>(any.getInterface());
        if (p)
            p->acquire();
        return p;
    }
    T* ptr = nullptr;
};

} // namespace com::dax::mirl::uno
