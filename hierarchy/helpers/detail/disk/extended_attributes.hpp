// The extended attributes and POSIX ACLs a copy takes over from its source, read from the
// source as one snapshot and set on the copy.
//
// What is copied:
//  - the access ACL, and a directory's default ACL; an ACL the copy holds and the source
//    lacks (one inherited from the destination's directory, or an existing file's own)
//    is removed. Where the copy's file system holds no ACL, the copy's group permission
//    bits become what the ACL's owning-group entry grants (through the mask), not the
//    mask, so the copy never grants more than the source. Failing to read, set or
//    remove an ACL is an error;
//  - attributes in the user., security. and trusted. namespaces, as far as the caller may
//    set them (security. and trusted. ones mostly need root) and the system's attribute
//    configuration (/etc/xattr.conf) does not exclude them; failing to set one is no
//    error. Other system. attributes belong to the file system that made them and are
//    not copied.
// A source that lists no attribute costs one listing, and its copy one look-up for an
// ACL it may have inherited.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace com::dax::mirl::hierarchy::detail {

class ExtendedAttributes {
public:
    // Reads the attributes of the file or directory (`directory`) open for reading at
    // `fd`. Returns 0, or the error number of listing them or of reading an ACL; another
    // attribute that cannot be read is left out.
    int read(int fd, bool directory);

    // Sets the attributes other than the ACLs on the copy at `fd`, which may be a path
    // only (O_PATH) descriptor. Comes before the copy's mode is set: writing user.
    // attributes needs write permission. Failures are ignored.
    void applyNamed(int fd) const;

    // Gives the copy at `fd`, whose permission bits were just set to `mode`, the source's
    // ACLs; comes after the mode, which rewrites an ACL's mask. Returns 0, or the error
    // number of setting or removing an ACL (the copy's group bits then narrowed as where
    // ACLs are not held).
    int applyAccessControl(int fd, mode_t mode) const;

private:
    struct NamedValue {
        std::string name;
        std::string value;
    };
    // An acl_t of libacl, freed with acl_free.
    struct AclRelease {
        void operator()(void* acl) const noexcept;
    };
    using Acl = std::unique_ptr<void, AclRelease>;

    int readAttribute(int fd, const char* name);
    int applyAccessAcl(int fd, mode_t mode) const;
    int applyDefaultAcl(int fd) const;
    int narrowGroupClass(int fd, mode_t mode) const;

    bool m_directory = false;
    Acl m_access;  // null when the source has none
    Acl m_default; // null when the source has none or is no directory
    std::vector<NamedValue> m_named;
};

} // namespace com::dax::mirl::hierarchy::detail
