// Type getters of the library's interfaces, exceptions and struct. Each registers its
// descriptions on first use, once per process (see uno::buildOnce).
#include "hierarchy/frame/io_exceptions.hpp"
#include "hierarchy/frame/xbitmap.hpp"
#include "hierarchy/frame/xconnectable.hpp"
#include "hierarchy/frame/xinput_stream.hpp"
#include "hierarchy/frame/xline_input_stream.hpp"
#include "hierarchy/frame/xoutput_stream.hpp"
#include "hierarchy/frame/xseekable.hpp"
#include "hierarchy/frame/detail/method_table.hpp"
#include "hierarchy/runtime/uno/interface_registration.hpp"

namespace com::dax::mirl::uno {

namespace {

const Type& xinterfaceType() {
    return typeOf<XInterface>();
}

// Builds the types that the methods of I use, as its declaration names them.
template <class I> void buildUsedTypesOf() {
    hierarchy::detail::MethodTable table;
    InterfaceDeclaration<I>::describe(table);
    table.buildUsedTypes();
}

// Registers I from its declaration on first use.
template <class I> const Type& interfaceType(std::atomic<const Type*>& slot) {
    return buildOnce(slot, [] {
        using Declaration = InterfaceDeclaration<I>;
        hierarchy::detail::MethodTable table;
        Declaration::describe(table);
        constexpr InterfaceKey key = Declaration::key;
        const InterfaceSpec layout = {Declaration::name,
                                      key.k1,
                                      key.k2,
                                      key.k3,
                                      key.k4,
                                      key.k5,
                                      xinterfaceType,
                                      table.methods(),
                                      table.count(),
                                      buildUsedTypesOf<I>};
        return registerInterface(layout);
    });
}

// The base is built first, under the same lock.
template <class E>
const Type& exceptionType(std::atomic<const Type*>& slot, const Type& (*base)(),
                          int32_t memberCount = 0,
                          const typelib_CompoundMember_Init* members = nullptr) {
    return buildOnce(slot, [&] {
        return registerCompound(typelib_TypeClass_EXCEPTION, ExceptionName<E>::value,
                                base ? &base() : nullptr, memberCount, members);
    });
}

} // namespace

const Type& TypeGetter<io::XInputStream>::get() {
    static std::atomic<const Type*> slot{nullptr};
    return interfaceType<io::XInputStream>(slot);
}

const Type& TypeGetter<io::XOutputStream>::get() {
    static std::atomic<const Type*> slot{nullptr};
    return interfaceType<io::XOutputStream>(slot);
}

const Type& TypeGetter<io::XSeekable>::get() {
    static std::atomic<const Type*> slot{nullptr};
    return interfaceType<io::XSeekable>(slot);
}

const Type& TypeGetter<io::XConnectable>::get() {
    static std::atomic<const Type*> slot{nullptr};
    return interfaceType<io::XConnectable>(slot);
}

const Type& TypeGetter<hierarchy::XLineInputStream>::get() {
    static std::atomic<const Type*> slot{nullptr};
    return interfaceType<hierarchy::XLineInputStream>(slot);
}

const Type& TypeGetter<awt::XBitmap>::get() {
    static std::atomic<const Type*> slot{nullptr};
    return interfaceType<awt::XBitmap>(slot);
}

const Type& TypeGetter<Exception>::get() {
    static std::atomic<const Type*> slot{nullptr};
    static const typelib_CompoundMember_Init members[] = {
        {typelib_TypeClass_STRING, "string", "com.dax.mirl.uno.Exception::Message"},
        {typelib_TypeClass_INTERFACE, "com.dax.mirl.uno.XInterface",
         "com.dax.mirl.uno.Exception::Context"}};
    return exceptionType<Exception>(slot, nullptr, 2, members);
}

const Type& TypeGetter<io::IOException>::get() {
    static std::atomic<const Type*> slot{nullptr};
    return exceptionType<io::IOException>(slot, typeOf<Exception>);
}

const Type& TypeGetter<io::NotConnectedException>::get() {
    static std::atomic<const Type*> slot{nullptr};
    return exceptionType<io::NotConnectedException>(slot, typeOf<io::IOException>);
}

const Type& TypeGetter<io::BufferSizeExceededException>::get() {
    static std::atomic<const Type*> slot{nullptr};
    return exceptionType<io::BufferSizeExceededException>(slot, typeOf<io::IOException>);
}

const Type& TypeGetter<lang::IllegalArgumentException>::get() {
    static std::atomic<const Type*> slot{nullptr};
    static const typelib_CompoundMember_Init members[] = {
        {typelib_TypeClass_SHORT, "short",
         "com.dax.mirl.lang.IllegalArgumentException::ArgumentPosition"}};
    return exceptionType<lang::IllegalArgumentException>(slot, typeOf<Exception>, 1, members);
}

const Type& TypeGetter<awt::Size>::get() {
    static std::atomic<const Type*> slot{nullptr};
    static const typelib_CompoundMember_Init members[] = {
        {UnoType<int32_t>::typeClass, UnoType<int32_t>::name(), "Width"},
        {UnoType<int32_t>::typeClass, UnoType<int32_t>::name(), "Height"}};
    return buildOnce(slot, [] {
        return registerCompound(UnoType<awt::Size>::typeClass, UnoType<awt::Size>::name(), nullptr,
                                2, members);
    });
}

} // namespace com::dax::mirl::uno

namespace com::dax::mirl {
// Out of line, so that the exceptions' type information has one home in this library.
io::IOException::~IOException() = default;
io::NotConnectedException::~NotConnectedException() = default;
io::BufferSizeExceededException::~BufferSizeExceededException() = default;
lang::IllegalArgumentException::~IllegalArgumentException() = default;
} // namespace com::dax::mirl
