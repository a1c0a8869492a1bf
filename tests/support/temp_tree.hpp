// A test fixture with a fresh temporary directory, removed with everything in it at the
// end. `owned()` is a subdirectory that belongs to the unprivileged user, for checks run
// through runUnprivileged.
#pragma once

#include "support/scratch_dir.hpp"
#include "support/unprivileged_run.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace test_support {

class TempTree : public ::testing::Test {
protected:
    void SetUp() override {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/hierarchy-fs-XXXXXX";
        ASSERT_NE(::mkdtemp(&pattern[0]), nullptr);
        root_ = pattern;
        ASSERT_EQ(::chmod(root_.c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(owned().c_str(), 0755), 0);
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(owned().c_str(), kNobody, kNobody), 0);
        }
    }
    void TearDown() override {
        // Modes a test left (unreadable or unsearchable directories) do not stop the
        // removal: its owner may change them.
        std::string command = "chmod -R u+rwx '" + root_ + "' 2>/dev/null; rm -rf '" + root_ + "'";
        if (std::system(command.c_str()) != 0 || ::access(root_.c_str(), F_OK) == 0)
            removeTree(root_);
    }
    std::string path(const std::string& rel) const { return root_ + "/" + rel; }
    std::string owned() const { return root_ + "/owned"; }

    std::string root_;
};

} // namespace test_support
