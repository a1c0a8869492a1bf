/// \file
/// The runtime's exception bases. Their type descriptions are registered by the
/// interfaces that name them.
#pragma once

#include "hierarchy/runtime/rtl/oustring.hpp"
#include "hierarchy/runtime/runtime_api.hpp"
#include "hierarchy/runtime/uno/reference.hpp"
#include "hierarchy/runtime/uno/xinterface.hpp"

namespace com::dax::mirl::uno {

/// The base of every exception the runtime and the library raise,
/// "com.dax.mirl.uno.Exception": a message and the object that raised it.
///
/// Exceptions are values: they are copied and hold a counted reference to their context.
/// Catch them by reference (`catch (const uno::Exception& e)`).
class RT_API Exception {
public:
    /// An exception with an empty message and no context.
    Exception() = default;
    /// An exception with a message and a context.
    /// \param message what went wrong; the library's stream errors carry the system's text.
    /// \param context the object that raised it, or an empty reference.
    Exception(const rtl::OUString& message, const Reference<XInterface>& context)
        : Message(message), Context(context) {}
    /// Releases the message and the context.
    virtual ~Exception();

    /// What went wrong, as UTF-16 text; may be empty.
    rtl::OUString Message;
    /// The object that raised the exception (one reference held), or an empty reference.
    Reference<XInterface> Context;
};

/// "com.dax.mirl.uno.RuntimeException": a failure that an interface method may raise
/// although it declares nothing else, such as a failed read in
/// hierarchy::XLineInputStream::readLine().
class RT_API RuntimeException : public Exception {
public:
    using Exception::Exception;
    /// Releases the message and the context.
    ~RuntimeException() override;
};

} // namespace com::dax::mirl::uno
