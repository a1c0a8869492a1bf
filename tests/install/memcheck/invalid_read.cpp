// Reads past the end of a block and still exits with 0.
#include <cstdio>
#include <cstdlib>

int main() {
    int* block = static_cast<int*>(std::malloc(4 * sizeof(int)));
    volatile int past = block[4];
    std::free(block);
    std::printf("read %d\n", past & 0);
    return 0;
}
