// Runs a check in a child process as a real unprivileged user, so that permission
// checks apply to it even when the suite runs as root.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace test_support {

// The user (and group) the checks run as when the suite runs as root.
constexpr uid_t kNobody = 65534;

// Runs `check` in a child process, as the unprivileged user when the suite runs as root;
// `check` returns an empty text on success, else what went wrong.
std::string runUnprivileged(const std::function<std::string()>& check);

} // namespace test_support
