// What both streams hold besides their read or write side: the mutex that every operation
// holds for its whole run, the links to the neighbouring streams, the file, the name it
// was opened by and what the open reported. The links' operations are written here once
// for both streams; hierarchy/frame/xconnectable.hpp states their rules.
#pragma once

#include "hierarchy/frame/xconnectable.hpp"
#include "hierarchy/runtime/osl/mutex.hpp"
#include "hierarchy/runtime/rtl/ostring.hpp"
#include "hierarchy/runtime/uno/reference.hpp"
#include "hierarchy/streams/detail/stream_file.hpp"
#include "hierarchy/streams/detail/stream_links.hpp"

namespace com::dax::mirl::hierarchy::detail {

// Destroyed from the last member up, after the stream's own side: the file is closed
// first, then the links are released, then the mutex goes.
struct StreamState {
    osl::Mutex mutex;
    StreamLinks links;
    StreamFile file;
    // The name the stream was opened by, for the messages; empty for an adopted file.
    rtl::OString path;
    // What the open reported: 0 or its error number. Set once, by the constructor.
    int openError = 0;

    void setPredecessor(const uno::Reference<io::XConnectable>& predecessor) {
        osl::MutexGuard guard(mutex);
        links.predecessor = predecessor;
    }
    uno::Reference<io::XConnectable> predecessor() {
        osl::MutexGuard guard(mutex);
        return links.predecessor;
    }
    void setSuccessor(const uno::Reference<io::XConnectable>& successor) {
        osl::MutexGuard guard(mutex);
        links.successor = successor;
    }
    uno::Reference<io::XConnectable> successor() {
        osl::MutexGuard guard(mutex);
        return links.successor;
    }
};

} // namespace com::dax::mirl::hierarchy::detail
