// com::dax::mirl::awt::XBitmap: a picture as DIB image blocks, with its size.
#pragma once

#include "hierarchy/frame/hierarchy_api.hpp"
#include "hierarchy/frame/interface_declaration.hpp"
#include "hierarchy/runtime/uno/sequence.hpp"
#include "hierarchy/runtime/uno/xinterface.hpp"

#include <cstdint>

namespace com::dax::mirl::awt {

struct Size {
    int32_t Width = 0;
    int32_t Height = 0;
};

} // namespace com::dax::mirl::awt

// The methods in table slot order, which callers compile against: append only.
#define HIERARCHY_XBITMAP_METHODS(METHOD, PARAMETER)                                               \
    METHOD(awt::Size, getSize, (uno::RuntimeException), HIERARCHY_NO_PARAMETERS)                   \
    METHOD(uno::Sequence<int8_t>, getDIB, (uno::RuntimeException), HIERARCHY_NO_PARAMETERS)        \
    METHOD(uno::Sequence<int8_t>, getMaskDIB, (uno::RuntimeException), HIERARCHY_NO_PARAMETERS)

namespace com::dax::mirl::uno {
template <> struct HIERARCHY_API TypeGetter<awt::Size> { static const Type& get(); };
template <> struct UnoType<awt::Size> {
    static constexpr TypeClass typeClass = typelib_TypeClass_STRUCT;
    static const char* name() { return "com.dax.mirl.awt.Size"; }
    static void build() { typeOf<awt::Size>(); }
};
} // namespace com::dax::mirl::uno

HIERARCHY_INTERFACE(com::dax::mirl::awt, XBitmap, "com.dax.mirl.awt.XBitmap",
                    (0xE227A3AB, 0x33D6, 0x11D1, 0xAABE00A0, 0x249D5590), HIERARCHY_XBITMAP_METHODS)
