// The ACLs and extended attributes of copies: a copy keeps the source's access ACL (and a
// directory's default ACL), loses one it would only have inherited, keeps the user.
// (and, as root, trusted.) attributes, and where its file system holds no ACL it gets the
// group bits of the owning-group entry, so that it never grants more than the source.
// The trees lie on a tmpfs of a fixed size (it holds ACLs and user. attributes), mounted
// by the test; without root, or where the kernel's tmpfs holds no ACLs, each test is
// skipped with the reason.
#include "hierarchy/helpers/file_system.hpp"

#include "fs_fixture.hpp"
#include "support/fault_fs.hpp"

#include <gtest/gtest.h>

#include <acl/libacl.h>
#include <sched.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace fs_test;
using test_support::FaultMount;
using test_support::FaultRules;
using test_support::SizedTmpfs;

// Sets the ACL given as text ("u::rw,u:nobody:rw,g::r,m::rw,o::-"), of `type`, on `path`;
// an empty text removes the extended entries (the access ACL) or the default ACL.
::testing::AssertionResult setAcl(const std::string& path, const std::string& text,
                                  acl_type_t type = ACL_TYPE_ACCESS) {
    if (text.empty() && type == ACL_TYPE_DEFAULT)
        return ::acl_delete_def_file(path.c_str()) == 0
                   ? ::testing::AssertionSuccess()
                   : ::testing::AssertionFailure() << path << ": " << std::strerror(errno);
    acl_t acl = nullptr;
    if (text.empty()) {
        struct stat status;
        if (::stat(path.c_str(), &status) == 0)
            acl = ::acl_from_mode(status.st_mode);
    } else {
        acl = ::acl_from_text(text.c_str());
    }
    if (acl == nullptr)
        return ::testing::AssertionFailure() << "no ACL of \"" << text << "\"";
    const int set = ::acl_set_file(path.c_str(), type, acl);
    const int error = errno;
    ::acl_free(acl);
    if (set != 0)
        return ::testing::AssertionFailure() << path << ": " << std::strerror(error);
    return ::testing::AssertionSuccess();
}

// The ACL of `path` as text, entries separated by commas; a file without an extended
// ACL gives its mode's three entries, a directory without a default ACL "".
std::string aclText(const std::string& path, acl_type_t type = ACL_TYPE_ACCESS) {
    acl_t acl = ::acl_get_file(path.c_str(), type);
    if (acl == nullptr)
        return std::string("<error ") + std::strerror(errno) + ">";
    char* text = ::acl_to_any_text(acl, nullptr, ',', 0);
    std::string out = text != nullptr ? text : "<no text>";
    ::acl_free(text);
    ::acl_free(acl);
    return out;
}

// Whether `path` holds an access ACL beyond its mode, or a default ACL.
bool holdsAcl(const std::string& path) {
    return ::acl_extended_file(path.c_str()) == 1;
}

mode_t modeOf(const std::string& path) {
    return lstatOf(path).st_mode & 07777;
}

// The user. and trusted. attributes of `path`, by name.
std::map<std::string, std::string> attributesOf(const std::string& path) {
    std::map<std::string, std::string> out;
    std::string names(65536, '\0');
    const ssize_t length = ::listxattr(path.c_str(), &names[0], names.size());
    for (ssize_t at = 0; at < length; at += ssize_t(std::strlen(&names[size_t(at)])) + 1) {
        const std::string name = &names[size_t(at)];
        if (name.rfind("user.", 0) != 0 && name.rfind("trusted.", 0) != 0)
            continue;
        std::string value(65536, '\0');
        const ssize_t size = ::getxattr(path.c_str(), name.c_str(), &value[0], value.size());
        value.resize(size > 0 ? size_t(size) : 0);
        out[name] = size < 0 ? "<unreadable>" : value;
    }
    return out;
}

::testing::AssertionResult setAttribute(const std::string& path, const std::string& name,
                                        const std::string& value) {
    if (::setxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0) == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << path << " " << name << ": " << std::strerror(errno);
}

// Runs `check` in a child process inside a user namespace that maps root and no one
// else: it may still do as root with the files, but an ACL naming another user (nobody)
// reads with an unmapped user in its place and cannot be set again. Returns what
// `check` returns (empty for success), or why the child could not run it.
std::string runWhereOnlyRootIsMapped(const std::function<std::string()>& check) {
    int ready[2], go[2], result[2];
    if (::pipe(ready) != 0 || ::pipe(go) != 0 || ::pipe(result) != 0)
        return "pipe failed";
    const pid_t child = ::fork();
    if (child < 0)
        return "fork failed";
    if (child == 0) {
        char byte = ::unshare(CLONE_NEWUSER) == 0 ? 'y' : 'n';
        (void)!::write(ready[1], &byte, 1);
        std::string message = "no user namespace";
        if (byte == 'y' && ::read(go[0], &byte, 1) == 1 && byte == 'y')
            message = check();
        (void)!::write(result[1], message.data(), message.size());
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(go[0]);
    ::close(result[1]);
    char byte = 'n';
    if (::read(ready[0], &byte, 1) == 1 && byte == 'y') {
        for (const char* map : {"uid_map", "gid_map"}) {
            std::ofstream out("/proc/" + std::to_string(child) + "/" + map);
            out << "0 0 1\n";
            out.close();
            if (!out)
                byte = 'n';
        }
    }
    (void)!::write(go[1], &byte, 1);
    ::close(go[1]);
    std::string message;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(result[0], buffer, sizeof buffer)) > 0)
        message.append(buffer, size_t(got));
    ::close(ready[0]);
    ::close(result[0]);
    ::waitpid(child, nullptr, 0);
    return byte == 'y' ? message : "no user namespace";
}

// A fixture on a fresh tmpfs that holds ACLs and user. attributes.
class CopyAcl : public test_support::TempTree {
protected:
    void SetUp() override {
        TempTree::SetUp();
        std::string whyNot;
        m_disk = SizedTmpfs::mount(64 << 20, whyNot);
        if (!m_disk)
            GTEST_SKIP() << "no tmpfs of a fixed size: " << whyNot;
        const std::string probe = on("probe");
        writeFile(probe, "");
        if (!setAcl(probe, "u::rw,u:nobody:r,g::r,m::r,o::-") ||
            !setAttribute(probe, "user.probe", "x"))
            GTEST_SKIP() << "this kernel's tmpfs holds no ACLs or user. attributes";
        ::unlink(probe.c_str());
    }
    void TearDown() override {
        m_disk.reset();
        TempTree::TearDown();
    }
    std::string on(const std::string& rel) const { return m_disk->path() + "/" + rel; }

    std::unique_ptr<SizedTmpfs> m_disk;
};

// The file with an ACL that shows the fault: 0640, and u:nobody:rw, so its group bits
// are the mask (rw) while the owning group may only read.
constexpr char kFileAcl[] = "u::rw,u:nobody:rw,g::r,m::rw,o::-";

// A regular file copied onto each kind of destination comes out with the source's ACL
// and mode: one with an ACL keeps it (group bits the mask, owning group still read-only);
// one without gets none, neither from an existing destination nor inherited from the
// destination directory's default ACL.
TEST_F(CopyAcl, AFileCopyHasTheSourcesAclWhateverStoodAtTheDestination) {
    makeDir(on("inheriting"));
    ASSERT_TRUE(
        setAcl(on("inheriting"), "u::rwx,u:nobody:rwx,g::rwx,m::rwx,o::rwx", ACL_TYPE_DEFAULT));
    struct Case {
        const char* name;
        const char* sourceAcl; // "" for none
        const char* destination;
        const char* existingAcl; // an ACL of a file already at the destination; null for none
    };
    const Case cases[] = {
        {"with an ACL, to a new file", kFileAcl, "new", nullptr},
        {"with an ACL, over a file with another", kFileAcl, "over",
         "u::rw,g::r,g:65534:rwx,m::rwx,o::r"},
        {"with an ACL, under a default ACL", kFileAcl, "inheriting/with", nullptr},
        {"without, over a file with an ACL", "", "plain-over",
         "u::rw,u:nobody:rwx,m::rwx,g::r,o::r"},
        {"without, under a default ACL", "", "inheriting/plain", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string src = on("source-of-" + std::to_string(&c - cases));
        writeFile(src, "content", 0640);
        if (*c.sourceAcl) {
            ASSERT_TRUE(setAcl(src, c.sourceAcl));
        }
        const std::string destination = on(c.destination);
        if (c.existingAcl != nullptr) {
            writeFile(destination, "old", 0644);
            ASSERT_TRUE(setAcl(destination, c.existingAcl));
        }

        ASSERT_EQ(file_helper::copyPath(ostr(destination), ostr(src), false), 0);
        EXPECT_EQ(readFile(destination), "content");
        EXPECT_EQ(aclText(destination), aclText(src));
        EXPECT_EQ(modeOf(destination), modeOf(src));
        EXPECT_EQ(holdsAcl(destination), *c.sourceAcl != 0);
        if (*c.sourceAcl) {
            EXPECT_EQ(modeOf(destination), mode_t(0660)); // the group bits are the mask
            EXPECT_NE(aclText(destination).find("group::r--"), std::string::npos)
                << aclText(destination);
        }
    }
}

// A tree copy gives every directory its source's access and default ACL and every file
// its own, after the contents: the copies of entries do not take the new directories'
// default ACLs, and a destination directory merged into loses a default ACL its source
// lacks.
TEST_F(CopyAcl, ATreeCopyHasTheAccessAndDefaultAclsOfEachEntry) {
    const std::string src = on("src");
    makeDir(src, 0750);
    ASSERT_TRUE(setAcl(src, "u::rwx,u:nobody:r-x,g::r-x,m::r-x,o::-"));
    ASSERT_TRUE(setAcl(src, "u::rwx,u:nobody:rwx,g::r-x,m::rwx,o::-", ACL_TYPE_DEFAULT));
    writeFile(src + "/inherited", "i", 0640); // takes the default ACL
    ASSERT_TRUE(holdsAcl(src + "/inherited"));
    writeFile(src + "/plain", "p", 0644);
    ASSERT_TRUE(setAcl(src + "/plain", ""));
    makeDir(src + "/sub", 0755);
    ASSERT_TRUE(setAcl(src + "/sub", "u::rwx,g::r-x,g:65534:rwx,m::rwx,o::r-x"));
    ASSERT_TRUE(setAcl(src + "/sub", "", ACL_TYPE_DEFAULT));
    writeFile(src + "/sub/deep", "d", 0600);
    ASSERT_TRUE(setAcl(src + "/sub/deep", kFileAcl));
    makeDir(src + "/bare", 0700);
    ASSERT_TRUE(setAcl(src + "/bare", ""));
    ASSERT_TRUE(setAcl(src + "/bare", "", ACL_TYPE_DEFAULT));
    writeFile(src + "/bare/f", "b", 0600);
    // A destination directory that stands already, with a default ACL of its own.
    makeDir(on("copy"));
    makeDir(on("copy/bare"));
    ASSERT_TRUE(
        setAcl(on("copy/bare"), "u::rwx,u:nobody:rwx,g::rwx,m::rwx,o::rwx", ACL_TYPE_DEFAULT));

    for (const char* destination : {"copy", "fresh"}) {
        SCOPED_TRACE(destination);
        ASSERT_EQ(file_helper::copyPath(ostr(on(destination)), ostr(src), false), 0);
        for (const char* rel :
             {"", "/inherited", "/plain", "/sub", "/sub/deep", "/bare", "/bare/f"}) {
            SCOPED_TRACE(rel);
            const std::string from = src + rel, to = on(destination) + rel;
            EXPECT_EQ(aclText(to), aclText(from));
            EXPECT_EQ(modeOf(to), modeOf(from));
            EXPECT_EQ(holdsAcl(to), holdsAcl(from));
            if (S_ISDIR(lstatOf(from).st_mode)) {
                EXPECT_EQ(aclText(to, ACL_TYPE_DEFAULT), aclText(from, ACL_TYPE_DEFAULT));
            }
        }
    }
}

// The user. attributes of files and directories are copied, whatever their values (empty,
// binary, long) and however many; as root, trusted. ones too. A link is copied as a link.
TEST_F(CopyAcl, UserAndTrustedAttributesAreCopied) {
    std::vector<std::pair<std::string, std::string>> attributes = {
        {"user.empty", ""},
        {"user.binary", std::string("\0\x01\xff\x7f\0end", 8)},
        {"user.long", std::string(5000, 'L')},
        {"trusted.root", "t"},
    };
    for (int k = 0; k < 60; ++k) // names beyond a short listing
        attributes.push_back(
            {"user.a-name-of-some-length-" + std::to_string(k), std::to_string(k)});
    const std::string src = on("src");
    makeDir(src, 0755);
    writeFile(src + "/f", "data", 0444); // read-only: the attributes come before the mode
    makeLink("f", src + "/link");
    for (const std::string& path : {src, src + "/f"})
        for (const auto& [name, value] : attributes)
            ASSERT_TRUE(setAttribute(path, name, value));
    const auto expected = attributesOf(src + "/f");
    ASSERT_EQ(expected.size(), attributes.size());

    ASSERT_EQ(file_helper::copyPath(ostr(on("alone")), ostr(src + "/f"), false), 0);
    EXPECT_EQ(attributesOf(on("alone")), expected);
    ASSERT_EQ(file_helper::copyPath(ostr(on("tree")), ostr(src), false), 0);
    EXPECT_EQ(attributesOf(on("tree")), attributesOf(src));
    EXPECT_EQ(attributesOf(on("tree/f")), expected);
    EXPECT_EQ(modeOf(on("tree/f")), mode_t(0444));
    EXPECT_TRUE(S_ISLNK(lstatOf(on("tree/link")).st_mode));
}

// An existing file written in place (no new file can be made in its directory) takes the
// source's ACL, and loses its own when the source has none.
TEST_F(CopyAcl, AFileWrittenInPlaceTakesTheSourcesAcl) {
    const std::string closed = on("closed"), target = closed + "/f";
    makeDir(closed, 0755);
    writeFile(target, "old", 0644);
    ASSERT_TRUE(setAcl(target, "u::rw,g::r,g:65534:rwx,m::rwx,o::r"));
    const std::string withAcl = on("with"), plain = on("plain");
    writeFile(withAcl, "with", 0640);
    ASSERT_TRUE(setAcl(withAcl, kFileAcl)); // nobody may read it through its entry
    writeFile(plain, "plain", 0644);
    ASSERT_EQ(::chown(closed.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chown(target.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chmod(closed.c_str(), 0500), 0); // no new file in it for its owner
    EXPECT_EQ(runUnprivileged([&]() -> std::string {
                  std::string problems;
                  for (const std::string& source : {withAcl, plain}) {
                      const long status = file_helper::copyPath(ostr(target), ostr(source), false);
                      if (status != 0 || readFile(target) != readFile(source))
                          problems += source + ": status " + std::to_string(status) + "; ";
                      if (aclText(target) != aclText(source) || modeOf(target) != modeOf(source))
                          problems += source + ": ACL " + aclText(target) + "; ";
                  }
                  return problems;
              }),
              "");
    ::chmod(closed.c_str(), 0755);
}

// Where the destination's file system holds no ACLs and no attributes (the FUSE file
// system of the tests), the copy succeeds, and its group bits are those of the ACL's
// owning-group entry (as far as the mask lets them through), not of the mask: it grants
// no more than the source.
TEST_F(CopyAcl, WithoutAclsAtTheDestinationTheGroupBitsAreTheOwningGroups) {
    const std::string backing = path("backing");
    makeDir(backing);
    std::string whyNot;
    const std::unique_ptr<FaultMount> mount = FaultMount::mount(backing, FaultRules{}, whyNot);
    if (!mount)
        GTEST_SKIP() << "no fault file system: " << whyNot;
    struct Case {
        const char* acl;
        mode_t sourceMode; // as the ACL makes it
        mode_t copyMode;
    };
    const Case files[] = {
        {kFileAcl, 0660, 0640},
        {"u::rw,g::-,g:65534:rw,m::rw,o::r", 0664, 0604},
        {"u::rwx,g::rwx,u:nobody:r,m::r,o::-", 0740, 0740}, // the mask narrows the group
    };
    const std::string src = on("src");
    makeDir(src, 0750);
    ASSERT_TRUE(setAcl(src, "u::rwx,u:nobody:rwx,g::r-x,m::rwx,o::-"));
    ASSERT_EQ(modeOf(src), mode_t(0770));
    for (size_t k = 0; k < std::size(files); ++k) {
        const std::string file = src + "/f" + std::to_string(k);
        writeFile(file, "data", 0600);
        ASSERT_TRUE(setAcl(file, files[k].acl));
        ASSERT_TRUE(setAttribute(file, "user.kept", "where it can be"));
        ASSERT_EQ(modeOf(file), files[k].sourceMode) << files[k].acl;
    }

    ASSERT_EQ(file_helper::copyPath(ostr(mount->path() + "/tree"), ostr(src), false), 0);
    EXPECT_EQ(modeOf(backing + "/tree"), mode_t(0750));
    for (size_t k = 0; k < std::size(files); ++k) {
        SCOPED_TRACE(files[k].acl);
        const std::string name = "/f" + std::to_string(k);
        EXPECT_EQ(modeOf(backing + "/tree" + name), files[k].copyMode);
        EXPECT_EQ(readFile(backing + "/tree" + name), "data");
        ASSERT_EQ(file_helper::copyPath(ostr(mount->path() + name), ostr(src + name), false), 0);
        EXPECT_EQ(modeOf(backing + name), files[k].copyMode);
    }
}

// A user. attribute the destination refuses (a tmpfs with few inodes has no room for a
// large value) is left out; the copy still succeeds with its ACL and the other
// attributes.
TEST_F(CopyAcl, AnAttributeTheDestinationRefusesDoesNotFailTheCopy) {
    std::string whyNot;
    const std::unique_ptr<SizedTmpfs> cramped = SizedTmpfs::mount(1 << 20, whyNot, 16);
    if (!cramped)
        GTEST_SKIP() << "no tmpfs of a fixed size: " << whyNot;
    const std::string src = on("src");
    writeFile(src, "data", 0640);
    ASSERT_TRUE(setAcl(src, kFileAcl));
    ASSERT_TRUE(setAttribute(src, "user.small", "s"));
    ASSERT_TRUE(setAttribute(src, "user.large", std::string(60000, 'x')));
    const std::string refused = cramped->path() + "/refused";
    writeFile(refused, "", 0600);
    if (setAttribute(refused, "user.large", std::string(60000, 'x')))
        GTEST_SKIP() << "this kernel's tmpfs takes a large value with few inodes";

    const std::string copy = cramped->path() + "/copy";
    ASSERT_EQ(file_helper::copyPath(ostr(copy), ostr(src), false), 0);
    EXPECT_EQ(readFile(copy), "data");
    EXPECT_EQ(aclText(copy), aclText(src));
    EXPECT_EQ(modeOf(copy), mode_t(0660));
    const std::map<std::string, std::string> expected = {{"user.small", "s"}};
    EXPECT_EQ(attributesOf(copy), expected);
}

// Where an ACL cannot be set for another reason than the file system's (here it names a
// user the copying process cannot name), the copy fails with that error: a new file is
// not put in place, an existing destination keeps its old content, and a tree copy stops.
TEST_F(CopyAcl, AnAclThatCannotBeSetFailsTheCopy) {
    const std::string src = on("src"), existing = on("existing"), tree = on("tree");
    writeFile(src, "new", 0640);
    ASSERT_TRUE(setAcl(src, kFileAcl));
    writeFile(existing, "old", 0644);
    makeDir(tree, 0755);
    writeFile(tree + "/f", "f", 0644);
    ASSERT_TRUE(setAcl(tree, "u::rwx,u:nobody:r-x,g::r-x,m::r-x,o::r-x"));
    const std::string outcome = runWhereOnlyRootIsMapped([&]() -> std::string {
        const std::string probe = on("probe");
        writeFile(probe, "", 0600);
        acl_t read = ::acl_get_file(src.c_str(), ACL_TYPE_ACCESS);
        const bool settable =
            read != nullptr && ::acl_set_file(probe.c_str(), ACL_TYPE_ACCESS, read) == 0;
        ::acl_free(read);
        ::unlink(probe.c_str());
        if (settable)
            return "skip: this kernel sets an ACL naming an unmapped user";
        std::string problems;
        const long fresh = file_helper::copyPath(ostr(on("fresh")), ostr(src), false);
        if (fresh != EINVAL)
            problems += "a new file: status " + std::to_string(fresh) + "; ";
        if (exists(on("fresh")))
            problems += "the new file was put in place; ";
        const long over = file_helper::copyPath(ostr(existing), ostr(src), false);
        if (over != EINVAL)
            problems += "over a file: status " + std::to_string(over) + "; ";
        if (readFile(existing) != "old" || modeOf(existing) != 0644)
            problems += "the existing file changed; ";
        const long copied = file_helper::copyPath(ostr(on("copy")), ostr(tree), false);
        if (copied != EINVAL)
            problems += "a tree: status " + std::to_string(copied) + "; ";
        return problems;
    });
    if (outcome.rfind("skip: ", 0) == 0 || outcome == "no user namespace")
        GTEST_SKIP() << outcome;
    EXPECT_EQ(outcome, "");
    // Nothing of the failed copies is left beside the destinations.
    std::list<rtl::OString> names;
    ASSERT_EQ(file_helper::readDirectory(ostr(m_disk->path()), names), 0);
    for (const rtl::OString& name : names)
        EXPECT_TRUE(name == "src" || name == "existing" || name == "tree" || name == "copy")
            << name.getStr();
}

} // namespace
