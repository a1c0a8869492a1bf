// Frees what it takes.
#include <memory>

int main() {
    auto block = std::make_unique<int[]>(10);
    block[0] = 1;
    return block[0] - 1;
}
