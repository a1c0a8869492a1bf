// com::dax::mirl::io::XSeekable: positioning within a stream.
#pragma once

#include "hierarchy/frame/hierarchy_api.hpp"
#include "hierarchy/runtime/uno/xinterface.hpp"

#include <cstdint>

namespace com::dax::mirl::io {

class HIERARCHY_API XSeekable : public uno::XInterface {
public:
    // seek raises IllegalArgumentException, IOException or RuntimeException; the other
    // two IOException or RuntimeException.
    virtual void seek(int64_t location) = 0;
    virtual int64_t getPosition() = 0;
    virtual int64_t getLength() = 0;

protected:
    ~XSeekable() = default;
};

} // namespace com::dax::mirl::io

namespace com::dax::mirl::uno {
template <> struct HIERARCHY_API TypeGetter<io::XSeekable> { static const Type& get(); };
} // namespace com::dax::mirl::uno
