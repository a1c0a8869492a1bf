/*
 * Sends one of an icon's two blocks, unchanged, to a file or to standard output. BlockOutput::take
 * picks the block and reports an empty one before anything is opened. Otherwise writeBytes does
 * the writing and turns a failure into a ToolError.
 */
#include "block_output.hpp"

#include "tool_error.hpp"

#include "hierarchy/system/descriptor.hpp"
#include "hierarchy/system/interrupted.hpp"
#include "hierarchy/system/transfer.hpp"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

namespace hierarchy_icon {
namespace {

[[noreturn]] void failToWrite(const std::string& path, int error) {
    // The error number comes in as a parameter because building the message could change errno.
    throw ToolError(ToolError::Kind::Output, "cannot write " + path + ": " + std::strerror(error));
}

} // namespace

void writeBytes(const char* bytes, size_t length, const std::string& path,
                std::ostream& standardOutput) {
    if (path == "-") {
        standardOutput.write(bytes, std::streamsize(length));
        // Flushing here brings out a failure of buffered output while it can still be reported as
        // an error of this write.
        if (!standardOutput.flush())
            throw ToolError(ToolError::Kind::Output, "cannot write standard output");
        return;
    }
    com::dax::mirl::hierarchy::detail::Descriptor file(com::dax::mirl::hierarchy::detail::openAt(
        AT_FDCWD, path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!file)
        failToWrite(path, errno);
    size_t written = 0;
    if (const int error =
            com::dax::mirl::hierarchy::detail::writeAll(file.get(), bytes, length, written))
        failToWrite(path, error);
    // A late write error of the file system counts as a failed write.
    if (const int error = file.close())
        failToWrite(path, error);
}

int BlockOutput::take(size_t, const DecodedIcon& icon, Channels& channels) {
    const auto& block = m_block == Block::Image ? icon.image : icon.mask;
    if (!block.hasElements()) {
        // Recognition is tested first: a file that is no icon would otherwise be described as an
        // icon lacking its mask.
        const char* what = !icon.recognised()       ? "it is not an icon"
                           : m_block == Block::Mask ? "the icon has no mask block"
                                                    : "the image block is empty";
        channels.error() << icon.summary.file << ": " << what << "; nothing written to " << m_path
                         << "\n";
        return SomeNotRecognised;
    }
    // channels.data is used just when m_path is "-".
    writeBytes(reinterpret_cast<const char*>(block.getConstArray()), size_t(block.getLength()),
               m_path, channels.data);
    return AllRecognised;
}

} // namespace hierarchy_icon
