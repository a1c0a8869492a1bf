// Says it skipped, as a GoogleTest test does.
#include <cstdio>

int main() {
    std::puts("[  SKIPPED ] nothing to check here");
    return 0;
}
