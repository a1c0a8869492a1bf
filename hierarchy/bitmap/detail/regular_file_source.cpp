#include "hierarchy/bitmap/detail/regular_file_source.hpp"

#include "hierarchy/helpers/detail/disk/unique_fd.hpp"
#include "hierarchy/streams/file_in_stream.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace com::dax::mirl::hierarchy::detail {

namespace {

using Descriptor = helpers_detail::UniqueFd;

bool isRegularFile(const struct stat& status) {
    return S_ISREG(status.st_mode);
}

} // namespace

uno::Reference<XLineInputStream> openRegularFileLines(const rtl::OString& path) {
    struct stat status {};
    if (::stat(path.getStr(), &status) != 0 || !isRegularFile(status))
        return {};
    // Non-blocking, so that a FIFO put in the file's place after the check cannot block
    // the open; the descriptor is then checked again.
    Descriptor file(::open(path.getStr(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || !isRegularFile(status))
        return {};
    // The stream reads the very file just checked, through this descriptor.
    std::FILE* stream = ::fdopen(file.get(), "rb");
    if (stream == nullptr)
        return {};
    file.release();
    try {
        return uno::Reference<XLineInputStream>(new FileInStream(stream));
    } catch (...) {
        std::fclose(stream);
        throw;
    }
}

} // namespace com::dax::mirl::hierarchy::detail
