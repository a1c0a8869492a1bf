// com::dax::mirl::io::XOutputStream: writing a stream of bytes.
#pragma once

#include "hierarchy/frame/hierarchy_api.hpp"
#include "hierarchy/runtime/uno/sequence.hpp"
#include "hierarchy/runtime/uno/xinterface.hpp"

namespace com::dax::mirl::io {

class HIERARCHY_API XOutputStream : public uno::XInterface {
public:
    // Raise NotConnectedException, BufferSizeExceededException, IOException or
    // RuntimeException.
    virtual void writeBytes(const uno::Sequence<int8_t>& aData) = 0;
    virtual void flush() = 0;
    virtual void closeOutput() = 0;

protected:
    ~XOutputStream() = default;
};

} // namespace com::dax::mirl::io

namespace com::dax::mirl::uno {
template <> struct HIERARCHY_API TypeGetter<io::XOutputStream> { static const Type& get(); };
} // namespace com::dax::mirl::uno
