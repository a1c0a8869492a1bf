// A tree that is deep rather than wide: a chain of directories "d", each holding a file
// "f" of one byte. It is made and measured through descriptors with relative names, so
// its depth is not limited by the length of a path.
#pragma once

#include <string>

namespace test_support {

// Makes `root` and `depth` nested directories "d" under it, with "f" at every level
// (the root and the deepest directory included). False when a step fails.
bool makeDeepTree(const std::string& root, int depth);

// What stands at `root`: the number of nested "d" directories, and whether every level
// holds its "f" with its one byte.
struct DeepTreeShape {
    int depth = 0;
    bool complete = false;
};
DeepTreeShape measureDeepTree(const std::string& root);

} // namespace test_support
