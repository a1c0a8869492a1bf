/// \file
/// com::dax::mirl::io::XConnectable: links to the neighbouring streams of a chain.
#pragma once

#include "hierarchy/frame/hierarchy_api.hpp"
#include "hierarchy/frame/interface_declaration.hpp"
#include "hierarchy/runtime/uno/reference.hpp"
#include "hierarchy/runtime/uno/xinterface.hpp"

/// The methods of io::XConnectable in table slot order, which callers compile against:
/// append only.
#define HIERARCHY_XCONNECTABLE_METHODS(METHOD, PARAMETER)                                          \
    METHOD(void, setPredecessor, (uno::RuntimeException),                                          \
           PARAMETER(const uno::Reference<io::XConnectable>&, aPredecessor))                       \
    METHOD(uno::Reference<io::XConnectable>, getPredecessor, (uno::RuntimeException),              \
           HIERARCHY_NO_PARAMETERS)                                                                \
    METHOD(void, setSuccessor, (uno::RuntimeException),                                            \
           PARAMETER(const uno::Reference<io::XConnectable>&, aSuccessor))                         \
    METHOD(uno::Reference<io::XConnectable>, getSuccessor, (uno::RuntimeException),                \
           HIERARCHY_NO_PARAMETERS)

/// \class com::dax::mirl::io::XConnectable
/// Links to the neighbouring streams of a chain: "com.dax.mirl.io.XConnectable", whose type
/// is uno::typeOf<io::XConnectable>().
///
/// A stream holds one counted reference to each neighbour it is given. The streams of the
/// library do not make a link mutual: setting a predecessor calls nothing on it. Two
/// streams linked both ways hold each other, so clear one link before letting go of both.

/// \fn com::dax::mirl::io::XConnectable::setPredecessor
/// Links the stream to the stream before it in a chain.
///
/// The library's streams hold one counted reference to it, taken before the old one is
/// released; nothing is called on the new predecessor (the link is not made mutual). A
/// closed stream takes links too.
/// \param aPredecessor the new predecessor; an empty reference clears the link.
/// \throws uno::RuntimeException for a failure of another kind.

/// \fn com::dax::mirl::io::XConnectable::getPredecessor
/// The stream before this one in a chain.
/// \return a new reference to the predecessor set last, empty when none is set.
/// \throws uno::RuntimeException for a failure of another kind.

/// \fn com::dax::mirl::io::XConnectable::setSuccessor
/// Links the stream to the stream after it in a chain, as setPredecessor() does.
/// \param aSuccessor the new successor; an empty reference clears the link.
/// \throws uno::RuntimeException for a failure of another kind.

/// \fn com::dax::mirl::io::XConnectable::getSuccessor
/// The stream after this one in a chain.
/// \return a new reference to the successor set last, empty when none is set.
/// \throws uno::RuntimeException for a failure of another kind.

HIERARCHY_INTERFACE(com::dax::mirl::io, XConnectable, "com.dax.mirl.io.XConnectable",
                    (0xB4D8EF41, 0x2FA7, 0x11D3, 0x9ED20010, 0x5A677293),
                    HIERARCHY_XCONNECTABLE_METHODS)
