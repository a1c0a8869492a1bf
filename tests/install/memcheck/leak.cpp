// Loses a block for good.
#include <cstdio>

int main() {
    int* block = new int[10];
    block[0] = 1;
    std::printf("leaked %d\n", block[0]);
    block = nullptr;
    return 0;
}
