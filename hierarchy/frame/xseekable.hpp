// com::dax::mirl::io::XSeekable: positioning within a stream.
#pragma once

#include "hierarchy/frame/hierarchy_api.hpp"
#include "hierarchy/frame/interface_declaration.hpp"
#include "hierarchy/frame/io_exceptions.hpp"
#include "hierarchy/runtime/uno/xinterface.hpp"

#include <cstdint>

// The methods in table slot order, which callers compile against: append only.
#define HIERARCHY_XSEEKABLE_METHODS(METHOD, PARAMETER)                                             \
    METHOD(void, seek, (lang::IllegalArgumentException, io::IOException, uno::RuntimeException),   \
           PARAMETER(int64_t, location))                                                           \
    METHOD(int64_t, getPosition, (io::IOException, uno::RuntimeException))                         \
    METHOD(int64_t, getLength, (io::IOException, uno::RuntimeException))

namespace com::dax::mirl::io {

class HIERARCHY_API XSeekable : public uno::XInterface {
public:
    HIERARCHY_XSEEKABLE_METHODS(HIERARCHY_PURE_METHOD, HIERARCHY_PARAMETER)

protected:
    ~XSeekable() = default;
};
static_assert(uno::hasInterfaceLayout<XSeekable>, "the table layout is fixed by its callers");

} // namespace com::dax::mirl::io

namespace com::dax::mirl::uno {
template <> struct HIERARCHY_API TypeGetter<io::XSeekable> { static const Type& get(); };
template <> struct InterfaceDeclaration<io::XSeekable> {
    static constexpr const char* name = "com.dax.mirl.io.XSeekable";
    static constexpr InterfaceKey key = {0xA70C54B0, 0xA297, 0x11D3, 0xABD600A0, 0x249D5590};
    template <class Table> static void describe(Table& table) {
        HIERARCHY_XSEEKABLE_METHODS(HIERARCHY_DESCRIBE_METHOD, HIERARCHY_DESCRIBE_PARAMETER)
    }
};
} // namespace com::dax::mirl::uno
