// Type getters of the library's interfaces, exceptions and struct. Each registers its
// descriptions on first use, once per process (see uno::buildOnce).
#include "hierarchy/frame/detail/method_table.hpp"
#include "hierarchy/frame/io_exceptions.hpp"
#include "hierarchy/frame/xbitmap.hpp"
#include "hierarchy/frame/xconnectable.hpp"
#include "hierarchy/frame/xinput_stream.hpp"
#include "hierarchy/frame/xline_input_stream.hpp"
#include "hierarchy/frame/xoutput_stream.hpp"
#include "hierarchy/frame/xseekable.hpp"
#include "hierarchy/runtime/uno/interface_registration.hpp"

namespace com::dax::mirl::uno {

namespace {

// A plain function, so that the layout below can carry the base interface as a getter to call
// rather than as a type already built.
const Type& xinterfaceType() {
    return typeOf<XInterface>();
}

// Builds the types that the methods of I use, as its declaration names them.
template <class I> void buildUsedTypesOf() {
    // Collects the declaration into a table of its own, because this is handed over as a bare
    // function pointer with no state and so cannot reach the table in interfaceType. Interfaces
    // named by a method are not built here, since UnoType<Reference<I>>::build does nothing; two
    // interfaces that name each other therefore cannot recurse.
    hierarchy::detail::MethodTable table;
    InterfaceDeclaration<I>::describe(table);
    table.buildUsedTypes();
}

// Registers I from its declaration on first use.
template <class I> const Type& interfaceType() {
    static std::atomic<const Type*> slot{nullptr};
    return buildOnce(slot, [] {
        using Declaration = InterfaceDeclaration<I>;
        // The method descriptions point into this table's parameter and exception lists, so it has
        // to stay alive until registerInterface has returned.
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
const Type& exceptionType(const Type& (*base)(), int32_t memberCount = 0,
                          const typelib_CompoundMember_Init* members = nullptr) {
    // One slot for each E. The arguments matter only to the call that registers the type; once the
    // slot is filled they go unused.
    static std::atomic<const Type*> slot{nullptr};
    return buildOnce(slot, [&] {
        // Calling base() here starts a nested buildOnce while this one is still running. A first
        // request for NotConnectedException thus goes through IOException to Exception, and they
        // are registered in the opposite order, root first.
        return registerCompound(typelib_TypeClass_EXCEPTION, ExceptionName<E>::value,
                                base ? &base() : nullptr, memberCount, members);
    });
}

} // namespace

// Defines the getter that HIERARCHY_INTERFACE only declares. An interface without an entry in this
// list compiles, but uses of its type fail to link.
#define INTERFACE_TYPE_GETTER(Interface)                                                           \
    const Type& TypeGetter<Interface>::get() {                                                     \
        return interfaceType<Interface>();                                                         \
    }
INTERFACE_TYPE_GETTER(io::XInputStream)
INTERFACE_TYPE_GETTER(io::XOutputStream)
INTERFACE_TYPE_GETTER(io::XSeekable)
INTERFACE_TYPE_GETTER(io::XConnectable)
INTERFACE_TYPE_GETTER(hierarchy::XLineInputStream)
INTERFACE_TYPE_GETTER(awt::XBitmap)
#undef INTERFACE_TYPE_GETTER

const Type& TypeGetter<Exception>::get() {
    // The count passed below is written by hand and must match this array. The null base makes
    // this type the root of the exception types.
    static const typelib_CompoundMember_Init members[] = {
        {typelib_TypeClass_STRING, "string", "com.dax.mirl.uno.Exception::Message"},
        {typelib_TypeClass_INTERFACE, "com.dax.mirl.uno.XInterface",
         "com.dax.mirl.uno.Exception::Context"}};
    return exceptionType<Exception>(nullptr, 2, members);
}

// The base is passed as a getter, not called, so it is built only if this type still has to be
// registered. The defaults register no members beyond the inherited ones.
const Type& TypeGetter<io::IOException>::get() {
    return exceptionType<io::IOException>(typeOf<Exception>);
}

const Type& TypeGetter<io::NotConnectedException>::get() {
    return exceptionType<io::NotConnectedException>(typeOf<io::IOException>);
}

const Type& TypeGetter<io::BufferSizeExceededException>::get() {
    return exceptionType<io::BufferSizeExceededException>(typeOf<io::IOException>);
}

const Type& TypeGetter<lang::IllegalArgumentException>::get() {
    static const typelib_CompoundMember_Init members[] = {
        {typelib_TypeClass_SHORT, "short",
         "com.dax.mirl.lang.IllegalArgumentException::ArgumentPosition"}};
    // Based directly on Exception, as the C++ class is, so a handler for IOException does not
    // catch it.
    return exceptionType<lang::IllegalArgumentException>(typeOf<Exception>, 1, members);
}

const Type& TypeGetter<awt::Size>::get() {
    // Written out because exceptionType is tied to the exception type class and to ExceptionName.
    static std::atomic<const Type*> slot{nullptr};
    // Being static, the array can be used by the lambda without a capture.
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
// The destructor is the one virtual function this class declares itself, so under the Itanium C++
// ABI its definition decides where the vtable and type information are emitted. Defaulted inside
// the class, they would be emitted in each source file that uses them.
io::NotConnectedException::~NotConnectedException() = default;
io::BufferSizeExceededException::~BufferSizeExceededException() = default;
lang::IllegalArgumentException::~IllegalArgumentException() = default;
} // namespace com::dax::mirl
