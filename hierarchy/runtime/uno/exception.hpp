// The runtime's exception bases. Their type descriptions are registered by the
// interfaces that name them.
#pragma once

#include "hierarchy/runtime/runtime_api.hpp"
#include "hierarchy/runtime/rtl/oustring.hpp"
#include "hierarchy/runtime/uno/reference.hpp"
#include "hierarchy/runtime/uno/xinterface.hpp"

namespace com::dax::mirl::uno {

class RT_API Exception {
public:
    Exception() = default;
    Exception(const rtl::OUString& message, const Reference<XInterface>& context)
        : Message(message), Context(context) {}
    virtual ~Exception();

    rtl::OUString Message;
    Reference<XInterface> Context;
};

class RT_API RuntimeException : public Exception {
public:
    using Exception::Exception;
    ~RuntimeException() override;
};

} // namespace com::dax::mirl::uno
