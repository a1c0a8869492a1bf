// Whole files as bytes, and files written from test bytes.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

// The whole content of the file at `path`, read without touching its access time where
// the caller may (so that snapshots of a tree compare); none when it cannot be opened.
std::optional<std::string> readFileIfReadable(const std::string& path);
// The same, empty when the file cannot be read.
std::string readFile(const std::string& path);
std::vector<uint8_t> readFileBytes(const std::string& path);

// Makes (or truncates) the file at `path` with `content`, any bytes, and gives it `mode`;
// a step that fails fails the test.
void writeFile(const std::string& path, const std::string& content, mode_t mode = 0644);

} // namespace test_support
