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
        m_root = makeTemporaryDirectory("fs");
        ASSERT_FALSE(m_root.empty());
        ASSERT_EQ(::chmod(m_root.c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(owned().c_str(), 0755), 0);
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(owned().c_str(), kNobody, kNobody), 0);
        }
    }
    void TearDown() override {
        // Modes a test left (unreadable or unsearchable directories) do not stop the
        // removal: its owner may change them.
        std::string command =
            "chmod -R u+rwx '" + m_root + "' 2>/dev/null; rm -rf '" + m_root + "'";
        if (std::system(command.c_str()) != 0 || ::access(m_root.c_str(), F_OK) == 0)
            removeTree(m_root);
    }
    std::string path(const std::string& rel) const { return m_root + "/" + rel; }
    std::string owned() const { return m_root + "/owned"; }

    std::string m_root;
};

} // namespace test_support
