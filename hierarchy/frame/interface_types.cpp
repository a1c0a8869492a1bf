// Type getters of the library's interfaces, exceptions and struct. Each registers its
// descriptions on first use, once per process (see uno::buildOnce).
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

constexpr TypeClass kVoid = typelib_TypeClass_VOID;
constexpr TypeClass kLong = typelib_TypeClass_LONG;
constexpr TypeClass kHyper = typelib_TypeClass_HYPER;
constexpr TypeClass kSeq = typelib_TypeClass_SEQUENCE;
constexpr TypeClass kIface = typelib_TypeClass_INTERFACE;
constexpr TypeClass kStruct = typelib_TypeClass_STRUCT;

const char* const kRuntime[] = {"com.dax.mirl.uno.RuntimeException"};
const char* const kStreamAll[] = {
    "com.dax.mirl.io.NotConnectedException", "com.dax.mirl.io.BufferSizeExceededException",
    "com.dax.mirl.io.IOException", "com.dax.mirl.uno.RuntimeException"};
const char* const kStreamNoBuffer[] = {"com.dax.mirl.io.NotConnectedException",
                                       "com.dax.mirl.io.IOException",
                                       "com.dax.mirl.uno.RuntimeException"};
const char* const kSeek[] = {"com.dax.mirl.lang.IllegalArgumentException",
                             "com.dax.mirl.io.IOException", "com.dax.mirl.uno.RuntimeException"};
const char* const kSeekOther[] = {"com.dax.mirl.io.IOException",
                                  "com.dax.mirl.uno.RuntimeException"};

const Type& xinterfaceType() {
    return typeOf<XInterface>();
}

// The types every byte-stream interface's methods use.
void buildStreamTypes() {
    typeOf<Sequence<int8_t>>();
    typeOf<io::NotConnectedException>();
    typeOf<io::BufferSizeExceededException>();
    typeOf<io::IOException>();
}

void buildSeekableTypes() {
    typeOf<lang::IllegalArgumentException>();
    typeOf<io::IOException>();
}

void buildByteSequence() {
    typeOf<Sequence<int8_t>>();
}

void buildBitmapTypes() {
    typeOf<awt::Size>();
    typeOf<Sequence<int8_t>>();
}

const ParameterSpec kReadBytes[] = {{kSeq, "[]byte", "aData", false, true},
                                    {kLong, "long", "nBytesToRead", true, false}};
const ParameterSpec kReadSomeBytes[] = {{kSeq, "[]byte", "aData", false, true},
                                        {kLong, "long", "nMaxBytesToRead", true, false}};
const ParameterSpec kSkipBytes[] = {{kLong, "long", "nBytesToSkip", true, false}};
const MethodSpec kInputMethods[] = {
    {"readBytes", false, kLong, "long", kReadBytes, 2, kStreamAll, 4},
    {"readSomeBytes", false, kLong, "long", kReadSomeBytes, 2, kStreamAll, 4},
    {"skipBytes", false, kVoid, "void", kSkipBytes, 1, kStreamAll, 4},
    {"available", false, kLong, "long", nullptr, 0, kStreamNoBuffer, 3},
    {"closeInput", false, kVoid, "void", nullptr, 0, kStreamNoBuffer, 3},
};

const ParameterSpec kWriteBytes[] = {{kSeq, "[]byte", "aData", true, false}};
const MethodSpec kOutputMethods[] = {
    {"writeBytes", false, kVoid, "void", kWriteBytes, 1, kStreamAll, 4},
    {"flush", false, kVoid, "void", nullptr, 0, kStreamAll, 4},
    {"closeOutput", false, kVoid, "void", nullptr, 0, kStreamAll, 4},
};

const ParameterSpec kSeekParams[] = {{kHyper, "hyper", "location", true, false}};
const MethodSpec kSeekableMethods[] = {
    {"seek", false, kVoid, "void", kSeekParams, 1, kSeek, 3},
    {"getPosition", false, kHyper, "hyper", nullptr, 0, kSeekOther, 2},
    {"getLength", false, kHyper, "hyper", nullptr, 0, kSeekOther, 2},
};

const ParameterSpec kPredecessor[] = {
    {kIface, "com.dax.mirl.io.XConnectable", "aPredecessor", true, false}};
const ParameterSpec kSuccessor[] = {
    {kIface, "com.dax.mirl.io.XConnectable", "aSuccessor", true, false}};
const MethodSpec kConnectableMethods[] = {
    {"setPredecessor", false, kVoid, "void", kPredecessor, 1, kRuntime, 1},
    {"getPredecessor", false, kIface, "com.dax.mirl.io.XConnectable", nullptr, 0, kRuntime, 1},
    {"setSuccessor", false, kVoid, "void", kSuccessor, 1, kRuntime, 1},
    {"getSuccessor", false, kIface, "com.dax.mirl.io.XConnectable", nullptr, 0, kRuntime, 1},
};

const MethodSpec kLineMethods[] = {
    {"readLine", false, kSeq, "[]byte", nullptr, 0, kRuntime, 1},
};

const MethodSpec kBitmapMethods[] = {
    {"getSize", false, kStruct, "com.dax.mirl.awt.Size", nullptr, 0, kRuntime, 1},
    {"getDIB", false, kSeq, "[]byte", nullptr, 0, kRuntime, 1},
    {"getMaskDIB", false, kSeq, "[]byte", nullptr, 0, kRuntime, 1},
};

template <size_t N>
const Type& interfaceType(std::atomic<const Type*>& slot, const char* name, uint32_t k1,
                          uint16_t k2, uint16_t k3, uint32_t k4, uint32_t k5,
                          const MethodSpec (&methods)[N], void (*usedTypes)()) {
    return buildOnce(slot, [&] {
        const InterfaceSpec layout = {name,           k1,      k2,         k3,       k4, k5,
                                      xinterfaceType, methods, int32_t(N), usedTypes};
        return registerInterface(layout);
    });
}

// The base is built first, under the same lock.
const Type& exceptionType(std::atomic<const Type*>& slot, const char* name, const Type& (*base)(),
                          int32_t memberCount = 0,
                          const typelib_CompoundMember_Init* members = nullptr) {
    return buildOnce(slot, [&] {
        return registerCompound(typelib_TypeClass_EXCEPTION, name, base ? &base() : nullptr,
                                memberCount, members);
    });
}

} // namespace

const Type& TypeGetter<io::XInputStream>::get() {
    static std::atomic<const Type*> slot{nullptr};
    return interfaceType(slot, "com.dax.mirl.io.XInputStream", 0x31D8FDC1, 0x221E, 0x11D3,
                         0x9ECD0010, 0x5A677293, kInputMethods, buildStreamTypes);
}

const Type& TypeGetter<io::XOutputStream>::get() {
    static std::atomic<const Type*> slot{nullptr};
    return interfaceType(slot, "com.dax.mirl.io.XOutputStream", 0x31D8FDC2, 0x221E, 0x11D3,
                         0x9ECD0010, 0x5A677293, kOutputMethods, buildStreamTypes);
}

const Type& TypeGetter<io::XSeekable>::get() {
    static std::atomic<const Type*> slot{nullptr};
    return interfaceType(slot, "com.dax.mirl.io.XSeekable", 0xA70C54B0, 0xA297, 0x11D3, 0xABD600A0,
                         0x249D5590, kSeekableMethods, buildSeekableTypes);
}

const Type& TypeGetter<io::XConnectable>::get() {
    static std::atomic<const Type*> slot{nullptr};
    // The methods name XConnectable itself by name only; nothing else to build.
    return interfaceType(slot, "com.dax.mirl.io.XConnectable", 0xB4D8EF41, 0x2FA7, 0x11D3,
                         0x9ED20010, 0x5A677293, kConnectableMethods, nullptr);
}

const Type& TypeGetter<hierarchy::XLineInputStream>::get() {
    static std::atomic<const Type*> slot{nullptr};
    return interfaceType(slot, "com.dax.mirl.hierarchy.XLineInputStream", 0x3CF51E72, 0x8242,
                         0x11D3, 0x97AD00A0, 0x24AD2196, kLineMethods, buildByteSequence);
}

const Type& TypeGetter<awt::XBitmap>::get() {
    static std::atomic<const Type*> slot{nullptr};
    return interfaceType(slot, "com.dax.mirl.awt.XBitmap", 0xE227A3AB, 0x33D6, 0x11D1, 0xAABE00A0,
                         0x249D5590, kBitmapMethods, buildBitmapTypes);
}

const Type& TypeGetter<Exception>::get() {
    static std::atomic<const Type*> slot{nullptr};
    static const typelib_CompoundMember_Init members[] = {
        {typelib_TypeClass_STRING, "string", "com.dax.mirl.uno.Exception::Message"},
        {kIface, "com.dax.mirl.uno.XInterface", "com.dax.mirl.uno.Exception::Context"}};
    return exceptionType(slot, "com.dax.mirl.uno.Exception", nullptr, 2, members);
}

const Type& TypeGetter<io::IOException>::get() {
    static std::atomic<const Type*> slot{nullptr};
    return exceptionType(slot, "com.dax.mirl.io.IOException", typeOf<Exception>);
}

const Type& TypeGetter<io::NotConnectedException>::get() {
    static std::atomic<const Type*> slot{nullptr};
    return exceptionType(slot, "com.dax.mirl.io.NotConnectedException", typeOf<io::IOException>);
}

const Type& TypeGetter<io::BufferSizeExceededException>::get() {
    static std::atomic<const Type*> slot{nullptr};
    return exceptionType(slot, "com.dax.mirl.io.BufferSizeExceededException",
                         typeOf<io::IOException>);
}

const Type& TypeGetter<lang::IllegalArgumentException>::get() {
    static std::atomic<const Type*> slot{nullptr};
    static const typelib_CompoundMember_Init members[] = {
        {typelib_TypeClass_SHORT, "short",
         "com.dax.mirl.lang.IllegalArgumentException::ArgumentPosition"}};
    return exceptionType(slot, "com.dax.mirl.lang.IllegalArgumentException", typeOf<Exception>, 1,
                         members);
}

const Type& TypeGetter<awt::Size>::get() {
    static std::atomic<const Type*> slot{nullptr};
    static const typelib_CompoundMember_Init members[] = {{kLong, "long", "Width"},
                                                          {kLong, "long", "Height"}};
    return buildOnce(slot, [] {
        return registerCompound(kStruct, "com.dax.mirl.awt.Size", nullptr, 2, members);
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
