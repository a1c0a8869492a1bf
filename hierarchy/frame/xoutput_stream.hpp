// com::dax::mirl::io::XOutputStream: writing a stream of bytes.
#pragma once

#include "hierarchy/frame/hierarchy_api.hpp"
#include "hierarchy/frame/interface_declaration.hpp"
#include "hierarchy/frame/io_exceptions.hpp"
#include "hierarchy/runtime/uno/sequence.hpp"
#include "hierarchy/runtime/uno/xinterface.hpp"

// The methods in table slot order, which callers compile against: append only.
#define HIERARCHY_XOUTPUTSTREAM_METHODS(METHOD, PARAMETER)                                         \
    METHOD(void, writeBytes,                                                                       \
           (io::NotConnectedException, io::BufferSizeExceededException, io::IOException,           \
            uno::RuntimeException),                                                                \
           PARAMETER(const uno::Sequence<int8_t>&, aData))                                         \
    METHOD(void, flush,                                                                            \
           (io::NotConnectedException, io::BufferSizeExceededException, io::IOException,           \
            uno::RuntimeException))                                                                \
    METHOD(void, closeOutput,                                                                      \
           (io::NotConnectedException, io::BufferSizeExceededException, io::IOException,           \
            uno::RuntimeException))

namespace com::dax::mirl::io {

class HIERARCHY_API XOutputStream : public uno::XInterface {
public:
    HIERARCHY_XOUTPUTSTREAM_METHODS(HIERARCHY_PURE_METHOD, HIERARCHY_PARAMETER)

protected:
    ~XOutputStream() = default;
};
static_assert(uno::hasInterfaceLayout<XOutputStream>, "the table layout is fixed by its callers");

} // namespace com::dax::mirl::io

namespace com::dax::mirl::uno {
template <> struct HIERARCHY_API TypeGetter<io::XOutputStream> { static const Type& get(); };
template <> struct InterfaceDeclaration<io::XOutputStream> {
    static constexpr const char* name = "com.dax.mirl.io.XOutputStream";
    static constexpr InterfaceKey key = {0x31D8FDC2, 0x221E, 0x11D3, 0x9ECD0010, 0x5A677293};
    template <class Table> static void describe(Table& table) {
        HIERARCHY_XOUTPUTSTREAM_METHODS(HIERARCHY_DESCRIBE_METHOD, HIERARCHY_DESCRIBE_PARAMETER)
    }
};
} // namespace com::dax::mirl::uno
