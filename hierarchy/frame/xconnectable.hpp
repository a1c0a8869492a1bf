// com::dax::mirl::io::XConnectable: links to the neighbouring streams of a chain.
#pragma once

#include "hierarchy/frame/hierarchy_api.hpp"
#include "hierarchy/runtime/uno/reference.hpp"
#include "hierarchy/runtime/uno/xinterface.hpp"

namespace com::dax::mirl::io {

class HIERARCHY_API XConnectable : public uno::XInterface {
public:
    // All raise only RuntimeException.
    virtual void setPredecessor(const uno::Reference<XConnectable>& aPredecessor) = 0;
    virtual uno::Reference<XConnectable> getPredecessor() = 0;
    virtual void setSuccessor(const uno::Reference<XConnectable>& aSuccessor) = 0;
    virtual uno::Reference<XConnectable> getSuccessor() = 0;

protected:
    ~XConnectable() = default;
};

} // namespace com::dax::mirl::io

namespace com::dax::mirl::uno {
template <> struct HIERARCHY_API TypeGetter<io::XConnectable> { static const Type& get(); };
} // namespace com::dax::mirl::uno
