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
    METHOD(int64_t, getPosition, (io::IOException, uno::RuntimeException),                         \
           HIERARCHY_NO_PARAMETERS)                                                                \
    METHOD(int64_t, getLength, (io::IOException, uno::RuntimeException), HIERARCHY_NO_PARAMETERS)

HIERARCHY_INTERFACE(com::dax::mirl::io, XSeekable, "com.dax.mirl.io.XSeekable",
                    (0xA70C54B0, 0xA297, 0x11D3, 0xABD600A0, 0x249D5590),
                    HIERARCHY_XSEEKABLE_METHODS)
