/// \file
/// Exceptions of the stream interfaces.
#pragma once

#include "hierarchy/frame/hierarchy_api.hpp"
#include "hierarchy/frame/interface_declaration.hpp"
#include "hierarchy/runtime/uno/exception.hpp"
#include "hierarchy/runtime/uno/type.hpp"

namespace com::dax::mirl::io {

/// "com.dax.mirl.io.IOException": a stream operation that the system refused.
///
/// The library's streams put the system's text in `Message` ("Input/output error", "No
/// space left on device") and the stream in `Context`.
class HIERARCHY_API IOException : public uno::Exception {
public:
    using uno::Exception::Exception;
    /// Releases the message and the context.
    ~IOException() override;
};

/// "com.dax.mirl.io.NotConnectedException": an operation on a stream that is not
/// connected. hierarchy::FileOutStream::writeBytes() raises it on a closed stream, with the
/// stream as `Context` and a `Message` that names the file and, for one that never opened,
/// the system's reason.
class HIERARCHY_API NotConnectedException : public IOException {
public:
    using IOException::IOException;
    /// Releases the message and the context.
    ~NotConnectedException() override;
};

/// "com.dax.mirl.io.BufferSizeExceededException": data that do not fit a stream's buffers.
/// The stream interfaces declare it; the library's streams never raise it.
class HIERARCHY_API BufferSizeExceededException : public IOException {
public:
    using IOException::IOException;
    /// Releases the message and the context.
    ~BufferSizeExceededException() override;
};

} // namespace com::dax::mirl::io

namespace com::dax::mirl::lang {

/// "com.dax.mirl.lang.IllegalArgumentException": an argument outside what the operation
/// accepts, such as a location of io::XSeekable::seek() that is not a position.
class HIERARCHY_API IllegalArgumentException : public uno::Exception {
public:
    using uno::Exception::Exception;
    /// Releases the message and the context.
    ~IllegalArgumentException() override;

    /// The number of the argument, from 0 (the library's seek() gives 0).
    int16_t ArgumentPosition = 0;
};

} // namespace com::dax::mirl::lang

namespace com::dax::mirl::uno {

/// The type of uno::Exception: "com.dax.mirl.uno.Exception" with its members `Message` and
/// `Context`, registered on first use.
template <> struct HIERARCHY_API TypeGetter<Exception> {
    /// \return the type, as typeOf<Exception>() returns it.
    static const Type& get();
};
/// The type of io::IOException, based on uno::Exception, registered on first use.
template <> struct HIERARCHY_API TypeGetter<io::IOException> {
    /// \return the type, as typeOf<io::IOException>() returns it.
    static const Type& get();
};
/// The type of io::NotConnectedException, based on io::IOException, registered on first
/// use.
template <> struct HIERARCHY_API TypeGetter<io::NotConnectedException> {
    /// \return the type, as typeOf<io::NotConnectedException>() returns it.
    static const Type& get();
};
/// The type of io::BufferSizeExceededException, based on io::IOException, registered on
/// first use.
template <> struct HIERARCHY_API TypeGetter<io::BufferSizeExceededException> {
    /// \return the type, as typeOf<io::BufferSizeExceededException>() returns it.
    static const Type& get();
};
/// The type of lang::IllegalArgumentException, based on uno::Exception with its member
/// `ArgumentPosition`, registered on first use.
template <> struct HIERARCHY_API TypeGetter<lang::IllegalArgumentException> {
    /// \return the type, as typeOf<lang::IllegalArgumentException>() returns it.
    static const Type& get();
};

/// The registered name of io::IOException.
template <> struct ExceptionName<io::IOException> {
    static constexpr const char* value = "com.dax.mirl.io.IOException"; ///< The name.
};
/// The registered name of io::NotConnectedException.
template <> struct ExceptionName<io::NotConnectedException> {
    static constexpr const char* value = "com.dax.mirl.io.NotConnectedException"; ///< The name.
};
/// The registered name of io::BufferSizeExceededException.
template <> struct ExceptionName<io::BufferSizeExceededException> {
    /// The name.
    static constexpr const char* value = "com.dax.mirl.io.BufferSizeExceededException";
};
/// The registered name of lang::IllegalArgumentException.
template <> struct ExceptionName<lang::IllegalArgumentException> {
    /// The name.
    static constexpr const char* value = "com.dax.mirl.lang.IllegalArgumentException";
};

} // namespace com::dax::mirl::uno
