// com::dax::mirl::io::XInputStream: reading a stream of bytes.
#pragma once

#include "hierarchy/frame/hierarchy_api.hpp"
#include "hierarchy/runtime/uno/sequence.hpp"
#include "hierarchy/runtime/uno/xinterface.hpp"

#include <cstdint>

namespace com::dax::mirl::io {

class HIERARCHY_API XInputStream : public uno::XInterface {
public:
    // Raise NotConnectedException, BufferSizeExceededException, IOException or
    // RuntimeException (available and closeInput: not the buffer-size one).
    virtual int32_t readBytes(uno::Sequence<int8_t>& aData, int32_t nBytesToRead) = 0;
    virtual int32_t readSomeBytes(uno::Sequence<int8_t>& aData, int32_t nMaxBytesToRead) = 0;
    virtual void skipBytes(int32_t nBytesToSkip) = 0;
    virtual int32_t available() = 0;
    virtual void closeInput() = 0;

protected:
    ~XInputStream() = default;
};

} // namespace com::dax::mirl::io

namespace com::dax::mirl::uno {
template <> struct HIERARCHY_API TypeGetter<io::XInputStream> { static const Type& get(); };
} // namespace com::dax::mirl::uno
