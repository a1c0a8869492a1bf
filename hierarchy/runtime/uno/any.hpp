/// \file
/// com::dax::mirl::uno::Any: a value with its type; empty when it holds nothing. Allocation
/// failure raises std::bad_alloc.
#pragma once

#include "hierarchy/runtime/allocation_check.hpp"
#include "hierarchy/runtime/runtime_api.hpp"
#include "hierarchy/runtime/uno/data.hpp"
#include "hierarchy/runtime/uno/type.hpp"
#include "hierarchy/runtime/uno/xinterface.hpp"

#include <cstdint>

namespace com::dax::mirl::uno {

/// A value with its type; the empty any holds nothing and has the type "void".
///
/// It carries the results of XInterface::queryInterface(). It holds a copy of its value:
/// an interface value holds one reference on the interface, given back when the any goes.
///
/// \par Threads
/// An any may be read by several threads at once; it is not to be assigned in one thread
/// while another uses it.
class RT_API Any {
public:
    /// The empty any. Never fails.
    Any() { uno_any_constructByRef(&m_value, nullptr, nullptr); }
    /// An interface value of type `interfaceType`; one reference is taken on `iface`.
    /// \param interfaceType the interface's type.
    /// \param iface the interface pointer, or null for the empty any.
    Any(const Type& interfaceType, XInterface* iface) {
        requireBuilt(uno_any_constructByRef(&m_value, iface ? &iface : nullptr,
                                            iface ? interfaceType.getTypeLibType() : nullptr));
    }
    /// A copy of the value of a simple type, string, type or byte sequence at `data`.
    /// Raises `std::bad_alloc` when memory is short.
    /// \param data the value, or null for the empty any.
    /// \param type its type; a struct or exception type gives the empty any.
    Any(const void* data, const Type& type) {
        requireBuilt(
            uno_any_constructByRef(&m_value, const_cast<void*>(data), type.getTypeLibType()));
    }
    /// A copy of the value of `o`. Raises `std::bad_alloc` when memory is short.
    /// \param o the any to copy.
    Any(const Any& o) { requireBuilt(uno_any_copy(&m_value, &o.m_value)); }
    /// Holds a copy of the value of `o` from now on. Raises `std::bad_alloc` when memory is
    /// short, leaving this any as it was.
    /// \param o the any to copy.
    /// \return this any.
    Any& operator=(const Any& o) {
        if (this != &o) {
            uno_Any fresh;
            const bool copied = uno_any_copy(&fresh, &o.m_value);
            if (!copied)
                uno_any_destruct(&fresh); // the empty any the failed copy left
            runtime::requireAllocated(copied);
            uno_any_destruct(&m_value);
            adopt(fresh);
        }
        return *this;
    }
    /// Gives up the value.
    ~Any() { uno_any_destruct(&m_value); }

    /// Whether the any holds a value.
    /// \return false for the empty any.
    bool hasValue() const { return m_value.type->typeClass != typelib_TypeClass_VOID; }
    /// The type of the value.
    /// \return the type; "void" for the empty any.
    Type getValueType() const { return Type(m_value.type); }
    /// The value.
    /// \return a pointer to the value, valid while the any holds it; null for the empty any.
    const void* getValue() const { return m_value.data; }
    /// The interface pointer held; no reference is taken for the caller.
    /// \return the pointer, valid while the any holds it; null when the any holds no
    ///     interface.
    XInterface* getInterface() const {
        return m_value.type->typeClass == typelib_TypeClass_INTERFACE
                   ? *static_cast<XInterface* const*>(m_value.data)
                   : nullptr;
    }
    /// Gives up the value; the any is empty afterwards. Never fails.
    void clear() {
        uno_any_destruct(&m_value);
        uno_any_constructByRef(&m_value, nullptr, nullptr);
    }
    /// The C form of the any, for the C functions of data.hpp.
    /// \return the value and its type, valid while the any holds them.
    const uno_Any& get() const { return m_value; }

private:
    // A construction that failed left the empty any, which is given back before the throw.
    void requireBuilt(bool built) {
        if (!built)
            uno_any_destruct(&m_value);
        runtime::requireAllocated(built);
    }
    void adopt(const uno_Any& fresh) {
        m_value = fresh;
        if (fresh.data == &fresh.reserved)
            m_value.data = &m_value.reserved;
    }
    uno_Any m_value;
};

/// The type of Any: "any".
template <> struct RT_API TypeGetter<Any> {
    /// \return the type, as typeOf<Any>() returns it.
    static const Type& get();
};
/// The type of Type: "type".
template <> struct RT_API TypeGetter<Type> {
    /// \return the type, as typeOf<Type>() returns it.
    static const Type& get();
};
/// The type of `int8_t`: "byte".
template <> struct RT_API TypeGetter<int8_t> {
    /// \return the type, as typeOf<int8_t>() returns it.
    static const Type& get();
};

} // namespace com::dax::mirl::uno
