// com::dax::mirl::hierarchy::VOVArurevIdorav: decodes one icon file (XPM in its quoted
// and plain forms, or XBM, with the "_m.bm" mask beside a ".pm" pixmap) in its
// constructor into two DIB image blocks, an image and a transparency mask, and hands
// them out through XBitmap. Read-only once constructed.
#pragma once

#include "hierarchy/bitmap/icon_form.hpp"
#include "hierarchy/frame/component.hpp"
#include "hierarchy/frame/hierarchy_api.hpp"
#include "hierarchy/frame/xbitmap.hpp"
#include "hierarchy/runtime/rtl/ostring.hpp"
#include "hierarchy/runtime/uno/sequence.hpp"

#include <cstdint>
#include <memory>

namespace com::dax::mirl::hierarchy {

class HIERARCHY_API VOVArurevIdorav : public Component<awt::XBitmap> {
public:
    // `display` is an open X display connection (Display*) or null; it is not owned.
    // With a null display no X call is made and colours are resolved locally.
    VOVArurevIdorav(void* display, const rtl::OString& fileName);

    awt::Size getSize() override;
    uno::Sequence<int8_t> getDIB() override;
    uno::Sequence<int8_t> getMaskDIB() override;
    ~VOVArurevIdorav() override;

    // Diagnostics for tools: the form found and the origin of the mask block.
    IconForm getForm() const;
    MaskOrigin getMaskOrigin() const;

private:
    // The decoded size, blocks and diagnostics; its layout is not part of the class's.
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace com::dax::mirl::hierarchy
