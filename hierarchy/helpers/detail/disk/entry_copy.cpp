#include "hierarchy/helpers/detail/disk/entry_copy.hpp"

#include "hierarchy/helpers/detail/disk/copy_attributes.hpp"
#include "hierarchy/helpers/detail/disk/replacement_file.hpp"
#include "hierarchy/helpers/detail/disk/same_file.hpp"
#include "hierarchy/helpers/detail/disk/symbolic_links.hpp"
#include "hierarchy/system/descriptor.hpp"
#include "hierarchy/system/interrupted.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

namespace com::dax::mirl::hierarchy::detail {

namespace {

// Writes the data of `in` over `out`, an existing regular file that keeps its inode: one
// no new file can be placed beside, or one with more names (hard links), all of which are
// to show the new content. The space for the new content is reserved before the first
// byte changes. While it is written the file keeps its mode, narrowed first to what both
// its own and the source's mode allow when the source's allows less: a file caught half
// written (the copying process killed) is never more open than either file was, and has
// no mode that neither had but that intersection. A set-user-ID or set-group-ID bit is
// dropped for the time of the writing: half-written content never runs with another's
// rights. The source's attributes are set once the content is complete; a write that
// fails leaves the mixed content with the narrowed mode, which shows none of it to whom
// the source is closed.
long copyInPlace(int in, const struct stat& source, Descriptor out, const struct stat& target,
                 TransferBuffer& buffer) {
    if (int error = reserveSpace(out.get(), source.st_size))
        return error;
    const mode_t oldMode = target.st_mode & 07777;
    const mode_t whileWritten = oldMode & source.st_mode & ~mode_t(S_ISUID | S_ISGID);
    if (whileWritten != oldMode)
        (void)retryInterrupted([&] { return ::fchmod(out.get(), whileWritten); });
    if (int error = copyFileOver(in, out.get(), source, buffer))
        return error;
    if (int error = applyFileAttributes(out.get(), in, source, target))
        return error;
    return out.close(); // a late write error counts as a failed write
}

// Writes every byte into a device or FIFO that stands at the destination; it is never
// removed. The open did not wait for a reader; the writes do, instead of failing with
// EAGAIN.
long copyIntoSpecialFile(int in, const struct stat& source, Descriptor out,
                         const struct stat& target, TransferBuffer& buffer) {
    const int flags = ::fcntl(out.get(), F_GETFL);
    if (flags < 0 || ::fcntl(out.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return errno;
    if (int error = copyFileBytes(in, out.get(), buffer))
        return error;
    if (int error = applyFileAttributes(out.get(), in, source, target))
        return error;
    return out.close();
}

// Makes the file under its own name in a directory only the caller may use yet.
// Returns 0, EEXIST with nothing done when something stands there, kCannotOpen when it
// cannot be made, or the error of the copy (and the file is removed again).
long copyIntoPrivateDirectory(int in, const struct stat& source, int destinationDir,
                              const char* destinationName, TransferBuffer& buffer) {
    Descriptor out(openAt(destinationDir, destinationName,
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!out)
        return errno == EEXIST ? EEXIST : kCannotOpen;
    auto fail = [&](int error) -> long {
        out.reset();
        ::unlinkat(destinationDir, destinationName, 0);
        return error;
    };
    struct stat written;
    if (::fstat(out.get(), &written) != 0)
        return fail(errno);
    if (int error = copyFileExtents(in, out.get(), source, buffer))
        return fail(error);
    if (int error = applyFileAttributes(out.get(), in, source, written))
        return fail(error);
    if (int error = out.close()) // a late write error counts as a failed write
        return fail(error);
    return 0;
}

// Opens what stands at `name` under `directory` for writing, as a copy in place would.
// Returns 0 with `out` invalid when nothing stands there, kCannotOpen when it cannot be
// written (a directory, a link, a FIFO without a reader, a file the caller may not
// write), or EINVAL when it is the source itself.
long openExisting(int directory, const char* name, const struct stat& source, Descriptor& out,
                  struct stat& target) {
    out.reset(openAt(directory, name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!out)
        return errno == ENOENT ? 0 : kCannotOpen;
    if (::fstat(out.get(), &target) != 0)
        return kCannotOpen;
    if (sameFile(target, source))
        return EINVAL; // a file copied onto itself would be truncated to nothing
    return 0;
}

// Gives the complete replacement the owner and group of `replaced`, the file it is to
// replace (when there is one, and where the caller may), then the source's mode and
// times; the set-id bits follow the owner and group it ends with.
long finishReplacement(ReplacementFile& copy, int in, const struct stat& source,
                       const struct stat* replaced) {
    if (replaced) {
        if (int error = copy.takeOwnerOf(*replaced))
            return error;
    }
    struct stat written;
    if (::fstat(copy.fd(), &written) != 0)
        return errno;
    return applyFileAttributes(copy.fd(), in, source, written); // on error: discarded
}

} // namespace

long copyRegularFile(int sourceDir, const char* sourceName, const struct stat& source,
                     int destinationDir, const char* destinationName, bool privateDirectory,
                     TransferBuffer& buffer) {
    // Non-blocking and not through a link, then checked to be the file examined: a file
    // swapped for a FIFO or a link can neither block nor redirect the copy.
    Descriptor in(openAt(sourceDir, sourceName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!in)
        return kCannotOpen;
    struct stat opened;
    if (::fstat(in.get(), &opened) != 0 || !S_ISREG(opened.st_mode) || !sameFile(opened, source))
        return kCannotOpen;

    if (privateDirectory) {
        const long status =
            copyIntoPrivateDirectory(in.get(), opened, destinationDir, destinationName, buffer);
        if (status != EEXIST)
            return status;
        // Something was made there meanwhile: dealt with as any existing destination.
    }

    Descriptor existing;
    struct stat target {};
    if (long status = openExisting(destinationDir, destinationName, opened, existing, target))
        return status;
    if (existing && !S_ISREG(target.st_mode))
        return copyIntoSpecialFile(in.get(), opened, std::move(existing), target, buffer);
    if (existing && target.st_nlink > 1) // a replacement would split it from its other names
        return copyInPlace(in.get(), opened, std::move(existing), target, buffer);

    ReplacementFile copy;
    if (int error = copy.create(destinationDir, destinationName)) {
        if (error == EACCES && existing)
            return copyInPlace(in.get(), opened, std::move(existing), target, buffer);
        return kCannotOpen;
    }
    const bool replacing = existing.valid();
    existing.reset();
    if (int error = copyFileExtents(in.get(), copy.fd(), opened, buffer))
        return error;
    if (long status = finishReplacement(copy, in.get(), opened, replacing ? &target : nullptr))
        return status;
    int error = copy.commit(destinationName, replacing);
    if (error == EEXIST && !replacing) {
        // Something was made at the destination meanwhile: replaced only if it is a file
        // the caller may write, as any existing destination is.
        if (long status = openExisting(destinationDir, destinationName, opened, existing, target))
            return status;
        if (!existing || !S_ISREG(target.st_mode))
            return kCannotOpen;
        existing.reset();
        if (long status = finishReplacement(copy, in.get(), opened, &target))
            return status;
        error = copy.commit(destinationName, true);
    }
    return error;
}

long copyLink(int sourceDir, const char* sourceName, int destinationDir,
              const char* destinationName) {
    std::string target;
    if (int error = readLinkTarget(sourceDir, sourceName, target))
        return error;
    return ::symlinkat(target.c_str(), destinationDir, destinationName) == 0 ? 0 : errno;
}

} // namespace com::dax::mirl::hierarchy::detail
