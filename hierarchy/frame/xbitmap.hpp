/// \file
/// com::dax::mirl::awt::XBitmap: a picture as DIB image blocks, with its size.
#pragma once

#include "hierarchy/frame/hierarchy_api.hpp"
#include "hierarchy/frame/interface_declaration.hpp"
#include "hierarchy/runtime/uno/sequence.hpp"
#include "hierarchy/runtime/uno/xinterface.hpp"

#include <cstdint>

namespace com::dax::mirl::awt {

/// A size in pixels, "com.dax.mirl.awt.Size"; XBitmap::getSize() returns it.
struct Size {
    int32_t Width = 0;  ///< The width in pixels.
    int32_t Height = 0; ///< The height in pixels.
};

} // namespace com::dax::mirl::awt

/// The methods of awt::XBitmap in table slot order, which callers compile against: append
/// only.
#define HIERARCHY_XBITMAP_METHODS(METHOD, PARAMETER)                                               \
    METHOD(awt::Size, getSize, (uno::RuntimeException), HIERARCHY_NO_PARAMETERS)                   \
    METHOD(uno::Sequence<int8_t>, getDIB, (uno::RuntimeException), HIERARCHY_NO_PARAMETERS)        \
    METHOD(uno::Sequence<int8_t>, getMaskDIB, (uno::RuntimeException), HIERARCHY_NO_PARAMETERS)

namespace com::dax::mirl::uno {
/// The type of awt::Size: the struct "com.dax.mirl.awt.Size" with its members "Width" and
/// "Height", registered on first use.
template <> struct HIERARCHY_API TypeGetter<awt::Size> {
    /// \return the type, as typeOf<awt::Size>() returns it.
    static const Type& get();
};
/// awt::Size as a method result: a struct, registered before a method names it.
template <> struct UnoType<awt::Size> {
    static constexpr TypeClass typeClass = typelib_TypeClass_STRUCT; ///< The type class.
    /// \return "com.dax.mirl.awt.Size".
    static const char* name() { return "com.dax.mirl.awt.Size"; }
    /// Registers the struct (typeOf<awt::Size>()).
    static void build() { typeOf<awt::Size>(); }
};
} // namespace com::dax::mirl::uno

/// \class com::dax::mirl::awt::XBitmap
/// A picture as DIB image blocks, with its size: "com.dax.mirl.awt.XBitmap", whose type is
/// uno::typeOf<awt::XBitmap>(). hierarchy::VOVArurevIdorav offers it.
///
/// Each block is a byte sequence holding a complete BMP file image; the mask is a 1-bit
/// block in which black marks the opaque pixels and white the transparent ones.

/// \fn com::dax::mirl::awt::XBitmap::getSize
/// The picture's size.
/// \return its width and height in pixels; 0 x 0 when there is no picture.
/// \throws uno::RuntimeException for a failure of the implementation.

/// \fn com::dax::mirl::awt::XBitmap::getDIB
/// The picture.
/// \return the image block; empty when there is no picture.
/// \throws uno::RuntimeException for a failure of the implementation.

/// \fn com::dax::mirl::awt::XBitmap::getMaskDIB
/// The transparency mask.
/// \return the mask block; empty when the picture has no mask.
/// \throws uno::RuntimeException for a failure of the implementation.

HIERARCHY_INTERFACE(com::dax::mirl::awt, XBitmap, "com.dax.mirl.awt.XBitmap",
                    (0xE227A3AB, 0x33D6, 0x11D1, 0xAABE00A0, 0x249D5590), HIERARCHY_XBITMAP_METHODS)
