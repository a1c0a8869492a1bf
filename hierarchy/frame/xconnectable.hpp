// com::dax::mirl::io::XConnectable: links to the neighbouring streams of a chain.
#pragma once

#include "hierarchy/frame/hierarchy_api.hpp"
#include "hierarchy/frame/interface_declaration.hpp"
#include "hierarchy/runtime/uno/reference.hpp"
#include "hierarchy/runtime/uno/xinterface.hpp"

// The methods in table slot order, which callers compile against: append only.
#define HIERARCHY_XCONNECTABLE_METHODS(METHOD, PARAMETER)                                          \
    METHOD(void, setPredecessor, (uno::RuntimeException),                                          \
           PARAMETER(const uno::Reference<io::XConnectable>&, aPredecessor))                       \
    METHOD(uno::Reference<io::XConnectable>, getPredecessor, (uno::RuntimeException))              \
    METHOD(void, setSuccessor, (uno::RuntimeException),                                            \
           PARAMETER(const uno::Reference<io::XConnectable>&, aSuccessor))                         \
    METHOD(uno::Reference<io::XConnectable>, getSuccessor, (uno::RuntimeException))

namespace com::dax::mirl::io {

class HIERARCHY_API XConnectable : public uno::XInterface {
public:
    HIERARCHY_XCONNECTABLE_METHODS(HIERARCHY_PURE_METHOD, HIERARCHY_PARAMETER)

protected:
    ~XConnectable() = default;
};
static_assert(uno::hasInterfaceLayout<XConnectable>, "the table layout is fixed by its callers");

} // namespace com::dax::mirl::io

namespace com::dax::mirl::uno {
template <> struct HIERARCHY_API TypeGetter<io::XConnectable> { static const Type& get(); };
template <> struct InterfaceDeclaration<io::XConnectable> {
    static constexpr const char* name = "com.dax.mirl.io.XConnectable";
    static constexpr InterfaceKey key = {0xB4D8EF41, 0x2FA7, 0x11D3, 0x9ED20010, 0x5A677293};
    template <class Table> static void describe(Table& table) {
        HIERARCHY_XCONNECTABLE_METHODS(HIERARCHY_DESCRIBE_METHOD, HIERARCHY_DESCRIBE_PARAMETER)
    }
};
} // namespace com::dax::mirl::uno
