// Keeps a block until the end: still reachable, not a leak.
#include <cstdio>

static int* kept;

int main() {
    kept = new int[10];
    kept[0] = 1;
    std::printf("kept %d\n", kept[0]);
    return 0;
}
