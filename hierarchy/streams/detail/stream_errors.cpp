#include "hierarchy/streams/detail/stream_errors.hpp"

#include "hierarchy/frame/io_exceptions.hpp"

#include <cstring>
#include <string>

namespace com::dax::mirl::hierarchy::detail {

namespace {

// strerror_r comes in two forms: one returns the text, the other an error number and
// fills the buffer. These overloads accept either result.
[[maybe_unused]] const char* describedBy(const char* result, const char*) {
    return result;
}
[[maybe_unused]] const char* describedBy(int result, const char* buffer) {
    return result == 0 ? buffer : "unknown error";
}

// An ASCII or Latin-1 text as a 16-bit string.
rtl::OUString widened(const char* text) {
    std::u16string wide;
    for (const char* p = text; *p; ++p)
        wide += static_cast<char16_t>(static_cast<unsigned char>(*p));
    return rtl::OUString(wide.data(), static_cast<int32_t>(wide.size()));
}

} // namespace

rtl::OUString systemErrorText(int errorNumber) {
    char buffer[256] = {};
    // The texts are ASCII in the C locale; other bytes are kept as Latin-1.
    return widened(describedBy(strerror_r(errorNumber, buffer, sizeof buffer), buffer));
}

rtl::OUString fileErrorText(const rtl::OString& path, int errorNumber) {
    if (path.isEmpty())
        return systemErrorText(errorNumber);
    return rtl::OUString::fromUtf8(path.view()) + rtl::OUString(u": ") +
           systemErrorText(errorNumber);
}

void raiseIOException(int errorNumber, const rtl::OString& path, uno::XInterface* context) {
    throw io::IOException(fileErrorText(path, errorNumber),
                          uno::Reference<uno::XInterface>(context));
}

void raiseRuntimeException(int errorNumber, const rtl::OString& path, uno::XInterface* context) {
    throw uno::RuntimeException(fileErrorText(path, errorNumber),
                                uno::Reference<uno::XInterface>(context));
}

void raiseNotConnected(const rtl::OString& path, int openError, uno::XInterface* context) {
    const rtl::OUString file = rtl::OUString::fromUtf8(path.view());
    const rtl::OUString message =
        openError != 0
            ? file + rtl::OUString(u": cannot open for writing: ") + systemErrorText(openError)
            : file + rtl::OUString(u": the stream is closed");
    throw io::NotConnectedException(message, uno::Reference<uno::XInterface>(context));
}

void raiseIllegalArgument(const char* message, int16_t position, uno::XInterface* context) {
    lang::IllegalArgumentException error(widened(message),
                                         uno::Reference<uno::XInterface>(context));
    error.ArgumentPosition = position;
    throw error;
}

} // namespace com::dax::mirl::hierarchy::detail
