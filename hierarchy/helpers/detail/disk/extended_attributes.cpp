#include "hierarchy/helpers/detail/disk/extended_attributes.hpp"

#include "hierarchy/helpers/detail/disk/descriptor_path.hpp"
#include "hierarchy/system/interrupted.hpp"

#include <acl/libacl.h>
#include <attr/libattr.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace com::dax::mirl::hierarchy::detail {

namespace {

constexpr char kAccessAclName[] = "system.posix_acl_access";
constexpr char kDefaultAclName[] = "system.posix_acl_default";

// Room for the names of a usual file's attributes, so that listing them takes one call.
constexpr size_t kListingRoom = 1024;

// Errors that say the file system holds no attributes of that kind (ENOTSUP is
// EOPNOTSUPP on Linux).
bool unsupported(int error) {
    return error == EOPNOTSUPP || error == ENOSYS;
}

bool hasPrefix(const char* name, const char* prefix) {
    return std::strncmp(name, prefix, std::strlen(prefix)) == 0;
}

// Whether the attribute `name` is copied: user., security. and trusted. ones that the
// system's attribute configuration does not exclude. libattr reads that configuration on
// its first use and keeps it; that first use is made once, here, so that threads copying
// at the same time only ever read it.
bool copiedAttribute(const char* name) {
    if (!hasPrefix(name, "user.") && !hasPrefix(name, "security.") && !hasPrefix(name, "trusted."))
        return false;
    static std::once_flag configurationRead;
    std::call_once(configurationRead,
                   [] { (void)::attr_copy_check_permissions("user.", nullptr); });
    return ::attr_copy_check_permissions(name, nullptr) != 0;
}

// Reads the names of the attributes of `fd` into `names` (NUL-separated), using `room`
// when they fit. Returns the length of the list, or -1 with errno set.
ssize_t listNames(int fd, char (&room)[kListingRoom], std::string& names, const char*& list) {
    list = room;
    ssize_t length = retryInterrupted([&] { return ::flistxattr(fd, room, sizeof room); });
    while (length < 0 && errno == ERANGE) {
        const ssize_t needed = retryInterrupted([&] { return ::flistxattr(fd, nullptr, 0); });
        if (needed < 0)
            return -1;
        names.resize(static_cast<size_t>(needed) + 1);
        length = retryInterrupted([&] { return ::flistxattr(fd, &names[0], names.size()); });
        list = names.data();
    }
    return length;
}

// Reads the value of the attribute `name` of `fd` into `value`. Returns false when it
// cannot be read (removed meanwhile, among others).
bool readValue(int fd, const char* name, std::string& value) {
    char room[256];
    ssize_t length = retryInterrupted([&] { return ::fgetxattr(fd, name, room, sizeof room); });
    if (length >= 0) {
        value.assign(room, static_cast<size_t>(length));
        return true;
    }
    while (errno == ERANGE) {
        const ssize_t needed = retryInterrupted([&] { return ::fgetxattr(fd, name, nullptr, 0); });
        if (needed < 0)
            return false;
        value.resize(static_cast<size_t>(needed) + 1);
        length = retryInterrupted([&] { return ::fgetxattr(fd, name, &value[0], value.size()); });
        if (length >= 0) {
            value.resize(static_cast<size_t>(length));
            return true;
        }
    }
    return false;
}

// The permission bits (rwx as 4, 2, 1) of the owning-group entry of `acl`; none when it
// has no such entry.
mode_t owningGroupBits(acl_t acl) {
    acl_entry_t entry;
    for (int which = ACL_FIRST_ENTRY; ::acl_get_entry(acl, which, &entry) == 1;
         which = ACL_NEXT_ENTRY) {
        acl_tag_t tag;
        acl_permset_t permissions;
        if (::acl_get_tag_type(entry, &tag) != 0 || tag != ACL_GROUP_OBJ ||
            ::acl_get_permset(entry, &permissions) != 0)
            continue;
        return (::acl_get_perm(permissions, ACL_READ) == 1 ? 4 : 0) |
               (::acl_get_perm(permissions, ACL_WRITE) == 1 ? 2 : 0) |
               (::acl_get_perm(permissions, ACL_EXECUTE) == 1 ? 1 : 0);
    }
    return 0;
}

// Removes the ACL `name` from the copy at `fd` if it holds one. Returns 0, or the error
// number of looking it up or removing it.
int removeAcl(int fd, const char* name) {
    const ssize_t held = onDescriptor(
        fd, [&](int descriptor) { return ::fgetxattr(descriptor, name, nullptr, 0); },
        [&](const char* path) { return ::getxattr(path, name, nullptr, 0); });
    if (held < 0)
        return errno == ENODATA || unsupported(errno) ? 0 : errno;
    const int removed = onDescriptor(
        fd, [&](int descriptor) { return ::fremovexattr(descriptor, name); },
        [&](const char* path) { return ::removexattr(path, name); });
    if (removed != 0 && errno != ENODATA)
        return errno;
    return 0;
}

} // namespace

void ExtendedAttributes::AclRelease::operator()(void* acl) const noexcept {
    ::acl_free(acl);
}

int ExtendedAttributes::read(int fd, bool directory) {
    m_directory = directory;
    m_access.reset();
    m_default.reset();
    m_named.clear();
    char room[kListingRoom];
    std::string names;
    const char* list = nullptr;
    const ssize_t length = listNames(fd, room, names, list);
    if (length < 0)
        return unsupported(errno) ? 0 : errno;
    for (const char* name = list; name < list + length; name += std::strlen(name) + 1) {
        if (int error = readAttribute(fd, name))
            return error;
    }
    return 0;
}

int ExtendedAttributes::readAttribute(int fd, const char* name) {
    if (std::strcmp(name, kAccessAclName) == 0) {
        m_access.reset(::acl_get_fd(fd));
        return m_access || unsupported(errno) ? 0 : errno;
    }
    if (std::strcmp(name, kDefaultAclName) == 0) {
        if (!m_directory)
            return 0;
        m_default.reset(::acl_get_file(DescriptorPath(fd).get(), ACL_TYPE_DEFAULT));
        return m_default || unsupported(errno) ? 0 : errno;
    }
    if (!copiedAttribute(name))
        return 0;
    NamedValue attribute{name, {}};
    if (readValue(fd, name, attribute.value))
        m_named.push_back(std::move(attribute));
    return 0;
}

void ExtendedAttributes::applyNamed(int fd) const {
    for (const NamedValue& attribute : m_named) {
        const char* name = attribute.name.c_str();
        const void* value = attribute.value.data();
        const size_t size = attribute.value.size();
        (void)onDescriptor(
            fd, [&](int descriptor) { return ::fsetxattr(descriptor, name, value, size, 0); },
            [&](const char* path) { return ::setxattr(path, name, value, size, 0); });
    }
}

int ExtendedAttributes::applyAccessControl(int fd, mode_t mode) const {
    if (int error = applyAccessAcl(fd, mode))
        return error;
    return m_directory ? applyDefaultAcl(fd) : 0;
}

int ExtendedAttributes::applyAccessAcl(int fd, mode_t mode) const {
    if (!m_access)
        return removeAcl(fd, kAccessAclName);
    acl_t acl = static_cast<acl_t>(m_access.get());
    const int set = onDescriptor(
        fd, [&](int descriptor) { return ::acl_set_fd(descriptor, acl); },
        [&](const char* path) { return ::acl_set_file(path, ACL_TYPE_ACCESS, acl); });
    if (set == 0)
        return 0;
    const int error = errno;
    const int narrowed = narrowGroupClass(fd, mode);
    return unsupported(error) ? narrowed : error;
}

int ExtendedAttributes::applyDefaultAcl(int fd) const {
    if (!m_default)
        return removeAcl(fd, kDefaultAclName);
    // A default ACL only shapes what is made in the directory later: where the file
    // system cannot hold it, nothing of the copy itself grants more than the source.
    acl_t acl = static_cast<acl_t>(m_default.get());
    const DescriptorPath path(fd);
    if (retryInterrupted([&] { return ::acl_set_file(path.get(), ACL_TYPE_DEFAULT, acl); }) == 0)
        return 0;
    return unsupported(errno) ? 0 : errno;
}

// With an ACL, the group bits of the mode are its mask, which bounds the named entries;
// without the ACL they are the owning group's own, so they take what that entry grants
// through the mask.
int ExtendedAttributes::narrowGroupClass(int fd, mode_t mode) const {
    const mode_t owningGroup = owningGroupBits(static_cast<acl_t>(m_access.get())) << 3;
    const mode_t narrowed = (mode & ~mode_t(S_IRWXG)) | (mode & owningGroup);
    const int changed = onDescriptor(
        fd, [&](int descriptor) { return ::fchmod(descriptor, narrowed); },
        [&](const char* path) { return ::chmod(path, narrowed); });
    return changed == 0 ? 0 : errno;
}

} // namespace com::dax::mirl::hierarchy::detail
