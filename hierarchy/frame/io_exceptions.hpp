// Exceptions of the stream interfaces.
#pragma once

#include "hierarchy/frame/hierarchy_api.hpp"
#include "hierarchy/frame/interface_declaration.hpp"
#include "hierarchy/runtime/uno/exception.hpp"
#include "hierarchy/runtime/uno/type.hpp"

namespace com::dax::mirl::io {

class HIERARCHY_API IOException : public uno::Exception {
public:
    using uno::Exception::Exception;
    ~IOException() override;
};

class HIERARCHY_API NotConnectedException : public IOException {
public:
    using IOException::IOException;
    ~NotConnectedException() override;
};

class HIERARCHY_API BufferSizeExceededException : public IOException {
public:
    using IOException::IOException;
    ~BufferSizeExceededException() override;
};

} // namespace com::dax::mirl::io

namespace com::dax::mirl::lang {

class HIERARCHY_API IllegalArgumentException : public uno::Exception {
public:
    using uno::Exception::Exception;
    ~IllegalArgumentException() override;

    int16_t ArgumentPosition = 0;
};

} // namespace com::dax::mirl::lang

namespace com::dax::mirl::uno {

template <> struct HIERARCHY_API TypeGetter<Exception> { static const Type& get(); };
template <> struct HIERARCHY_API TypeGetter<io::IOException> { static const Type& get(); };
template <> struct HIERARCHY_API TypeGetter<io::NotConnectedException> {
    static const Type& get();
};
template <> struct HIERARCHY_API TypeGetter<io::BufferSizeExceededException> {
    static const Type& get();
};
template <> struct HIERARCHY_API TypeGetter<lang::IllegalArgumentException> {
    static const Type& get();
};

template <> struct ExceptionName<io::IOException> {
    static constexpr const char* value = "com.dax.mirl.io.IOException";
};
template <> struct ExceptionName<io::NotConnectedException> {
    static constexpr const char* value = "com.dax.mirl.io.NotConnectedException";
};
template <> struct ExceptionName<io::BufferSizeExceededException> {
    static constexpr const char* value = "com.dax.mirl.io.BufferSizeExceededException";
};
template <> struct ExceptionName<lang::IllegalArgumentException> {
    static constexpr const char* value = "com.dax.mirl.lang.IllegalArgumentException";
};

} // namespace com::dax::mirl::uno
