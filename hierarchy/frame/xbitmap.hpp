// com::dax::mirl::awt::XBitmap: a picture as DIB image blocks, with its size.
#pragma once

#include "hierarchy/frame/hierarchy_api.hpp"
#include "hierarchy/runtime/uno/sequence.hpp"
#include "hierarchy/runtime/uno/xinterface.hpp"

#include <cstdint>

namespace com::dax::mirl::awt {

struct Size {
    int32_t Width = 0;
    int32_t Height = 0;
};

class HIERARCHY_API XBitmap : public uno::XInterface {
public:
    // All raise only RuntimeException.
    virtual Size getSize() = 0;
    virtual uno::Sequence<int8_t> getDIB() = 0;
    virtual uno::Sequence<int8_t> getMaskDIB() = 0;

protected:
    ~XBitmap() = default;
};

} // namespace com::dax::mirl::awt

namespace com::dax::mirl::uno {
template <> struct HIERARCHY_API TypeGetter<awt::Size> { static const Type& get(); };
template <> struct HIERARCHY_API TypeGetter<awt::XBitmap> { static const Type& get(); };
} // namespace com::dax::mirl::uno
