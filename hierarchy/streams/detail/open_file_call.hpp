// The guard of the streams' operations on their file, written once: the stream's mutex is
// held for the whole call; a closed stream calls nothing; a failure raises
// io::IOException with the file's name and the system's text.
#pragma once

#include "hierarchy/runtime/osl/mutex.hpp"
#include "hierarchy/runtime/uno/xinterface.hpp"
#include "hierarchy/streams/detail/stream_errors.hpp"
#include "hierarchy/streams/detail/stream_state.hpp"

namespace com::dax::mirl::hierarchy::detail {

// What an operation does on a closed stream: nothing, or, for a write, raise
// io::NotConnectedException (raiseNotConnected()).
enum class WhenClosed { DoNothing, RaiseNotConnected };

// Under the mutex of `stream`, calls `operation` when the file is open. `operation`
// returns 0 or the error number that stopped it, which is raised as io::IOException from
// `context`, the interface that declares the operation.
template <typename Operation>
void callOnOpenFile(StreamState& stream, uno::XInterface* context, Operation&& operation,
                    WhenClosed whenClosed = WhenClosed::DoNothing) {
    osl::MutexGuard guard(stream.mutex);
    if (!stream.file.isOpen()) {
        if (whenClosed == WhenClosed::RaiseNotConnected)
            raiseNotConnected(stream.path, stream.openError, context);
        return;
    }
    if (const int error = operation())
        raiseIOException(error, stream.path, context);
}

} // namespace com::dax::mirl::hierarchy::detail
